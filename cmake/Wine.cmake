# A cross build for Windows runs its Windows programs (build steps such as the moduleinfo
# writer, and the checks) under Wine, through a wrapper with a Wine prefix of its own in
# the build folder. BRAK_WINE_RUN is the wrapper's path.
set(BRAK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)
set(BRAK_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
# Build steps and tests that name one of our executables run it through the wrapper.
set(CMAKE_CROSSCOMPILING_EMULATOR ${BRAK_WINE_RUN})
