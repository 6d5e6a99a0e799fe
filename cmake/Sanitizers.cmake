# -DSKINUI_SANITIZE=address builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# -DSKINUI_SANITIZE=thread with ThreadSanitizer.
if(SKINUI_SANITIZE STREQUAL "address")
  set(_skinui_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(SKINUI_SANITIZE STREQUAL "thread")
  set(_skinui_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT SKINUI_SANITIZE STREQUAL "")
  message(FATAL_ERROR "SKINUI_SANITIZE must be empty, 'address' or 'thread', not '${SKINUI_SANITIZE}'")
endif()
if(_skinui_san)
  add_compile_options(${_skinui_san})
  add_link_options(${_skinui_san})
endif()

# Fuzz builds instrument every library for coverage; the fuzz targets add the libFuzzer driver.
if(SKINUI_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SKINUI_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
