# Every module a host loads carries its own C++ runtime: libstdc++ and libgcc linked
# statically from Debian's own static libraries, their symbols kept local. The module then
# needs no GLIBCXX_/CXXABI_ version of the system's libstdc++ (RHEL 9 and its rebuilds ship
# GCC 11's), and cannot pick up an older libstdc++ that a host bundles. What stays shared is
# the system's C library and the X11/XCB, Cairo, Pango and fontconfig libraries the editor
# draws with. GCC 12's runtime refers to two functions of glibc 2.35 and 2.36;
# source/runtime defines them inside the module, so the floor is glibc 2.34.
#
#   brak_link_runtime_statically(<module target>)
#
# Linux only (Windows modules link everything statically already, cmake/mingw-w64-x86_64.cmake),
# and not in checking builds: the sanitizers bring their own runtime and interpose on it.
set(BRAK_STATIC_RUNTIME OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT BRAK_SANITIZE AND NOT BRAK_FUZZ)
  set(BRAK_STATIC_RUNTIME ON)
  add_library(brak_static_runtime OBJECT ${PROJECT_SOURCE_DIR}/source/runtime/glibcfloor.cpp
    ${PROJECT_SOURCE_DIR}/source/runtime/glibcsymbols.cpp)
  target_include_directories(brak_static_runtime PRIVATE ${PROJECT_SOURCE_DIR}/source)
  target_link_libraries(brak_static_runtime PRIVATE brak_warnings)
endif()

function(brak_link_runtime_statically target)
  if(BRAK_STATIC_RUNTIME)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:brak_static_runtime>)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL)
  endif()
endfunction()
