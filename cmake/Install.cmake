# What `cmake --install` puts under the prefix, for programs built on the framework:
#   lib/libskinui.a, libskinui-platform.a, libskinui-winmain.a   the framework and its platform layer
#   include/platform/..., include/skinui/...                      their public headers, at the include
#                                                                 paths the code itself uses
#   lib/cmake/SkinUI/                                             find_package(SkinUI): SkinUI::skinui,
#                                                                 SkinUI::platform, SkinUI::winmain,
#                                                                 SkinUI::skin-pack and the helpers
#   lib/pkgconfig/skinui.pc                                       the same for pkg-config
#   bin/                                                          skin-pack, skin-render, the installer
#                                                                 and its tools
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SKINUI_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/SkinUI)

# Library files named after the framework, so they can live in a shared prefix.
set_target_properties(platform PROPERTIES OUTPUT_NAME skinui-platform)
set_target_properties(platform_winmain PROPERTIES OUTPUT_NAME skinui-winmain EXPORT_NAME winmain)

install(TARGETS platform platform_winmain skinui EXPORT SkinUITargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS skin-pack EXPORT SkinUITargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT SkinUITargets NAMESPACE SkinUI:: DESTINATION ${SKINUI_CMAKE_DIR})

# The public headers: everything the framework's own headers include, and what the platform
# layer's umbrella header and its resource registration (skinui_add_resources) include. Headers
# that only the sources use (the layer's handle tables, drivers and path mapping, the framework's
# layout internals) stay behind.
function(skinui_header_closure out)
  set(pending ${ARGN})
  set(found "")
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      continue()
    endif()
    list(APPEND found ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} lines REGEX "^#include \"(platform|skinui)/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

file(GLOB skinui_headers RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/skinui/*/*.h)
list(FILTER skinui_headers EXCLUDE REGEX "^skinui/tests/")
list(FILTER skinui_headers EXCLUDE REGEX "(Internal|HtmlTextLayout|ImageBlend|SvgRasterizer|SystemEntries|MarkupSource)\\.h$")
skinui_header_closure(public_headers platform/win32.h platform/kernel/resource.h ${skinui_headers})
foreach(header IN LISTS public_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
endforeach()

configure_package_config_file(cmake/SkinUIConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/SkinUIConfig.cmake
  INSTALL_DESTINATION ${SKINUI_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/SkinUIConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SkinUIConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/SkinUIConfigVersion.cmake
  cmake/SkinUIHelpers.cmake DESTINATION ${SKINUI_CMAKE_DIR})

# The file finds its prefix from where it lies, so the installed tree can be moved.
file(RELATIVE_PATH SKINUI_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/skinui.pc.in ${CMAKE_CURRENT_BINARY_DIR}/skinui.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/skinui.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The programs.
foreach(program velmora-setup velmora-services sample-setup skin-render regedit-dump)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
