# The VST 3 SDK 3.8.0 with VSTGUI 4.15, built from source in Release for the platform being
# built, with the same definitions for the SDK and for our code.
#
#   BRAK_VST3SDK_SOURCES   where the SDK sources are: the folder of Debian's vst3sdk
#                          source archives with SHA256SUMS (default ../shared/sdk beside
#                          the repository).
#   BRAK_VST3SDK_PREBUILT  optional: the SDK folder (<build>/vst3sdk) of another build
#                          folder of the same platform, whose SDK build is used as it is.
#                          The checking builds use the normal build's SDK this way, as
#                          they used the prebuilt system SDK before.
#
# The assembled tree, the SDK's own build and its installed libraries live in
# <build>/vst3sdk/{src,build,lib,bin}; once built, a rebuild of the project costs nothing.
# Results: the interface target `vst3sdk` (headers, definitions, libraries, system
# libraries), and the imported programs vst3sdk::validator (and vst3sdk::editorhost on
# Windows).
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/Vst3SdkSources.cmake)

get_filename_component(_brak_default_sdk_sources "${PROJECT_SOURCE_DIR}/../shared/sdk" ABSOLUTE)
set(BRAK_VST3SDK_SOURCES "${_brak_default_sdk_sources}" CACHE PATH
    "VST 3 SDK sources: folder of Debian's vst3sdk source archives with SHA256SUMS")
set(BRAK_VST3SDK_PREBUILT "" CACHE PATH
    "Use the SDK built in this folder (<other build>/vst3sdk) instead of building it here")

set(_brak_sdk_libs vstgui_support vstgui_uidescription vstgui sdk sdk_common sdk_hosting
    base pluginterfaces)
set(_brak_sdk_programs validator)
if(WIN32)
  list(APPEND _brak_sdk_programs editorhost)
endif()

if(BRAK_VST3SDK_PREBUILT)
  set(VST3SDK_DIR "${BRAK_VST3SDK_PREBUILT}")
  if(NOT EXISTS "${VST3SDK_DIR}/src/.brak-tree-stamp")
    message(FATAL_ERROR "BRAK_VST3SDK_PREBUILT: no SDK tree in ${VST3SDK_DIR}")
  endif()
else()
  set(VST3SDK_DIR "${CMAKE_BINARY_DIR}/vst3sdk")
  brak_prepare_vst3sdk_tree("${BRAK_VST3SDK_SOURCES}" "${VST3SDK_DIR}/src")
endif()
set(VST3SDK_TREE "${VST3SDK_DIR}/src")

set(_brak_sdk_byproducts)
foreach(_lib IN LISTS _brak_sdk_libs)
  list(APPEND _brak_sdk_byproducts "${VST3SDK_DIR}/lib/lib${_lib}.a")
endforeach()
foreach(_program IN LISTS _brak_sdk_programs)
  list(APPEND _brak_sdk_byproducts "${VST3SDK_DIR}/bin/${_program}${CMAKE_EXECUTABLE_SUFFIX}")
endforeach()

if(NOT BRAK_VST3SDK_PREBUILT)
  set(_brak_sdk_args
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${VST3SDK_DIR}
    -DBRAK_VST3SDK_TREE=${VST3SDK_TREE}
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
    # The libraries end up in a shared module.
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
  if(CMAKE_TOOLCHAIN_FILE)
    list(APPEND _brak_sdk_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
  endif()
  set(_brak_sdk_targets)
  foreach(_target IN LISTS _brak_sdk_libs _brak_sdk_programs)
    list(APPEND _brak_sdk_targets --target ${_target})
  endforeach()
  ExternalProject_Add(vst3sdk_build
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/vst3sdk
    BINARY_DIR ${VST3SDK_DIR}/build
    INSTALL_DIR ${VST3SDK_DIR}
    STAMP_DIR ${VST3SDK_DIR}/stamp
    TMP_DIR ${VST3SDK_DIR}/tmp
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS ${_brak_sdk_args}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> ${_brak_sdk_targets}
    INSTALL_COMMAND ${CMAKE_COMMAND} --install <BINARY_DIR>
    BUILD_BYPRODUCTS ${_brak_sdk_byproducts}
    USES_TERMINAL_BUILD ON)
  # A re-assembled tree (other sources, changed patches) builds the SDK again.
  ExternalProject_Add_StepDependencies(vst3sdk_build configure "${VST3SDK_TREE}/.brak-tree-stamp")
else()
  add_custom_target(vst3sdk_build)
endif()

# Everything that includes SDK or VSTGUI headers sees the definitions of the SDK's Release
# build, so that class layouts agree.
add_library(vst3sdk_headers INTERFACE)
target_include_directories(vst3sdk_headers SYSTEM INTERFACE ${VST3SDK_TREE} ${VST3SDK_TREE}/vstgui4)
target_compile_definitions(vst3sdk_headers INTERFACE RELEASE=1 VSTGUI_ENABLE_DEPRECATED_METHODS=1)

set(_brak_sdk_lib_files)
foreach(_lib IN LISTS _brak_sdk_libs)
  list(APPEND _brak_sdk_lib_files "${VST3SDK_DIR}/lib/lib${_lib}.a")
endforeach()

add_library(vst3sdk INTERFACE)
add_dependencies(vst3sdk vst3sdk_build)
if(WIN32)
  # VSTGUI's Windows platform libraries (its #pragma comment(lib) lines do nothing with GCC).
  target_link_libraries(vst3sdk INTERFACE
    vst3sdk_headers
    -Wl,--start-group ${_brak_sdk_lib_files} -Wl,--end-group
    d2d1 dwrite windowscodecs dwmapi d3d11 shlwapi imm32 opengl32 glu32
    ole32 oleaut32 uuid comdlg32 winmm gdi32 user32 shell32 version)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VSTGUI_SYS REQUIRED IMPORTED_TARGET
    cairo pangocairo pangoft2 fontconfig freetype2 xcb xcb-util xcb-cursor
    xcb-keysyms xcb-xkb xkbcommon xkbcommon-x11 x11 x11-xcb)
  # One link group: the SDK libraries reference each other in every direction.
  target_link_libraries(vst3sdk INTERFACE
    vst3sdk_headers
    -Wl,--start-group ${_brak_sdk_lib_files} -Wl,--end-group
    PkgConfig::VSTGUI_SYS ${CMAKE_DL_LIBS} pthread)
endif()

foreach(_program IN LISTS _brak_sdk_programs)
  add_executable(vst3sdk::${_program} IMPORTED GLOBAL)
  set_target_properties(vst3sdk::${_program} PROPERTIES
    IMPORTED_LOCATION "${VST3SDK_DIR}/bin/${_program}${CMAKE_EXECUTABLE_SUFFIX}")
endforeach()
