# Cross build for Windows x64 with Debian's MinGW-w64 (packages g++-mingw-w64-x86-64-posix,
# binutils-mingw-w64-x86-64). The posix thread model: VSTGUI uses std::thread and
# std::mutex, which the win32 model's runtime lacks.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_brak_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_brak_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_brak_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_brak_mingw}-windres)
set(CMAKE_AR ${_brak_mingw}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_brak_mingw}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${_brak_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The GCC runtime, the C++ library and winpthread linked in, so that the module and the
# programs import only DLLs that every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
