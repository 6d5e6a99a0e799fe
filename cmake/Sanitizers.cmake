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
