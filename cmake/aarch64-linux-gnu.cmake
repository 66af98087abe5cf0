# Cross build for Linux on 64-bit ARM with Debian's cross compiler (crossbuild-essential-arm64)
# and the arm64 builds of the libraries, installed beside the machine's own through
# multiarch (scripts/setup.sh arm64).
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_brak_triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${_brak_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_brak_triplet}-g++)
set(CMAKE_AR ${_brak_triplet}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_brak_triplet}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${_brak_triplet}-strip CACHE FILEPATH "")
set(CMAKE_LIBRARY_ARCHITECTURE ${_brak_triplet})
# GCC notes on every std::pair of floats that GCC 10.1 changed how such arguments are
# passed on arm64: a note for mixing objects of GCC 9 and older, which nothing here does.
set(CMAKE_C_FLAGS_INIT "-Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# Multiarch keeps the arm64 libraries in /usr/lib/aarch64-linux-gnu and shares the
# headers of /usr/include; the cross compiler's own C library is in /usr/aarch64-linux-gnu.
set(CMAKE_FIND_ROOT_PATH /usr/${_brak_triplet} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# pkg-config answers for arm64 (Debian's cross wrapper reads the arm64 .pc files only).
set(PKG_CONFIG_EXECUTABLE ${_brak_triplet}-pkg-config CACHE FILEPATH "")

# The checks run the arm64 programs under qemu's user-mode emulator, through a wrapper in
# the build folder (`qemu-run PROGRAM ARGS...`), as the Windows build runs its programs
# under Wine.
set(BRAK_QEMU_RUN ${CMAKE_BINARY_DIR}/qemu-run)
configure_file(${CMAKE_CURRENT_LIST_DIR}/qemu-run.sh.in ${BRAK_QEMU_RUN} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BRAK_QEMU_RUN})
