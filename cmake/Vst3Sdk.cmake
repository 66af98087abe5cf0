# The VST 3 SDK comes from Debian's libvst3sdk-dev: headers under /usr/include/vst3sdk,
# static libraries built in Debug layout under the multiarch lib folder.
set(VST3SDK_INCLUDE_DIR /usr/include/vst3sdk CACHE PATH "VST 3 SDK headers")
set(VST3SDK_LIB_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/vst3sdk CACHE PATH "VST 3 SDK libraries")

if(NOT EXISTS ${VST3SDK_INCLUDE_DIR}/pluginterfaces/vst/vsttypes.h)
  message(FATAL_ERROR "VST 3 SDK headers not found; run scripts/setup.sh")
endif()
file(STRINGS ${VST3SDK_INCLUDE_DIR}/pluginterfaces/vst/vsttypes.h _vst_version
     REGEX "define kVstVersionString")
if(NOT _vst_version MATCHES "\"VST 3\\.8\\.0\"")
  message(FATAL_ERROR "VST 3 SDK 3.8.0 required, found: ${_vst_version}")
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(VSTGUI_SYS REQUIRED IMPORTED_TARGET
  cairo pangocairo pangoft2 fontconfig freetype2 xcb xcb-util xcb-cursor
  xcb-keysyms xcb-xkb xkbcommon xkbcommon-x11 x11 x11-xcb)

# Debian built the SDK with CMAKE_BUILD_TYPE=Debug: everything that includes SDK or
# VSTGUI headers must see the same class layouts.
add_library(vst3sdk_headers INTERFACE)
target_include_directories(vst3sdk_headers SYSTEM INTERFACE
  ${VST3SDK_INCLUDE_DIR} ${VST3SDK_INCLUDE_DIR}/vstgui4)
target_compile_definitions(vst3sdk_headers INTERFACE
  DEVELOPMENT=1 DEBUG=1 VSTGUI_LIVE_EDITING=1 VSTGUI_ENABLE_DEPRECATED_METHODS=1)

foreach(_lib vstgui_support vstgui sdk sdk_common sdk_hosting base pluginterfaces)
  add_library(vst3sdk::${_lib} STATIC IMPORTED)
  set_target_properties(vst3sdk::${_lib} PROPERTIES IMPORTED_LOCATION ${VST3SDK_LIB_DIR}/lib${_lib}.a)
endforeach()

# One link group: the SDK libraries reference each other in every direction.
add_library(vst3sdk INTERFACE)
target_link_libraries(vst3sdk INTERFACE
  vst3sdk_headers
  -Wl,--start-group
  ${VST3SDK_LIB_DIR}/libvstgui_support.a ${VST3SDK_LIB_DIR}/libvstgui.a
  ${VST3SDK_LIB_DIR}/libsdk.a ${VST3SDK_LIB_DIR}/libsdk_common.a
  ${VST3SDK_LIB_DIR}/libsdk_hosting.a ${VST3SDK_LIB_DIR}/libbase.a
  ${VST3SDK_LIB_DIR}/libpluginterfaces.a
  -Wl,--end-group
  PkgConfig::VSTGUI_SYS ${CMAKE_DL_LIBS} pthread)

# The SDK libraries were compiled against a newer glibc and GCC runtime. Where this
# system lacks the three symbols they pull in, we supply them (see linuxcompat.cpp).
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles("
  extern \"C\" int __isoc23_sscanf(const char*, const char*, ...);
  extern \"C\" long __isoc23_strtol(const char*, char**, int);
  int main() { return __isoc23_sscanf(\"1\", \"%d\") + (int)__isoc23_strtol(\"1\", nullptr, 10); }"
  BRAK_HAVE_ISOC23)
check_cxx_source_compiles("
  extern \"C\" void __cxa_call_terminate(void*) noexcept;
  int main() { void (*f)(void*) noexcept = &__cxa_call_terminate; return f != nullptr ? 0 : 1; }"
  BRAK_HAVE_CXA_CALL_TERMINATE)
unset(CMAKE_REQUIRED_QUIET)
