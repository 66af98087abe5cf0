# The Windows downloads, written to packages/ in the build folder, where scripts/package.sh
# collects them into dist/: the installer (NSIS, run natively here) and the zip under a
# name that carries the version. The installer takes the very files the zip is made of.
include(${CMAKE_CURRENT_LIST_DIR}/ThirdPartyNotices.cmake)

find_program(BRAK_MAKENSIS makensis REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/PackagesFolder.cmake)
set(BRAK_INSTALLER_FILE ${BRAK_PACKAGES_DIR}/Brakmoor2_3-${PROJECT_VERSION}-windows-x64-installer.exe)
set(BRAK_VERSIONED_ZIP ${BRAK_PACKAGES_DIR}/Brakmoor2_3-${PROJECT_VERSION}-windows-x64.zip)
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)

brak_keep_only_packages(${BRAK_INSTALLER_FILE} ${BRAK_VERSIONED_ZIP})

add_custom_command(OUTPUT ${BRAK_INSTALLER_FILE}
  COMMAND bash ${_packaging}/windows/make-installer.sh ${BRAK_WINDOWS_ZIP_FOLDER} ${PROJECT_VERSION}
          ${_packaging}/eula.txt ${BRAK_THIRD_PARTY_NOTICES} ${CMAKE_BINARY_DIR}/packaging/installer
          ${BRAK_INSTALLER_FILE}
  DEPENDS ${BRAK_WINDOWS_ZIP} ${_packaging}/windows/make-installer.sh
          ${_packaging}/windows/installer.nsi ${_packaging}/eula.txt ${BRAK_THIRD_PARTY_NOTICES}
  COMMENT "Building ${BRAK_INSTALLER_FILE}"
  VERBATIM)

add_custom_command(OUTPUT ${BRAK_VERSIONED_ZIP}
  COMMAND ${CMAKE_COMMAND} -E copy ${BRAK_WINDOWS_ZIP} ${BRAK_VERSIONED_ZIP}
  DEPENDS ${BRAK_WINDOWS_ZIP}
  VERBATIM)

add_custom_target(brak_windows_packages ALL DEPENDS ${BRAK_INSTALLER_FILE} ${BRAK_VERSIONED_ZIP})
