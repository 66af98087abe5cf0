# The download for Windows users who install by hand: a zip of the VST 3 bundle
# Brakmoor2_3.vst3, the CLAP module Brakmoor2_3.clap with its editor's resources folder
# Brakmoor2_3.resources beside it, the factory presets under "VST3 Presets\Orvane Audio\Brakmoor 2.3" (the
# layout of %PROGRAMDATA%, where they go) and the install note. The files are staged in one
# folder (BRAK_WINDOWS_ZIP_FOLDER), which the installer takes its files from too.
set(BRAK_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/Brakmoor2_3-windows-x64.zip)
set(BRAK_WINDOWS_ZIP_FOLDER ${CMAKE_BINARY_DIR}/packaging/zip)
set(BRAK_WINDOWS_ZIP_STAMP ${CMAKE_BINARY_DIR}/packaging/zip.stamp)
get_filename_component(_bundle_name ${BRAK_BUNDLE_DIR} NAME)
set(_presets_below "VST3 Presets/${BRAK_PRESET_SUBFOLDER}")
set(_note ${PROJECT_SOURCE_DIR}/packaging/windows/INSTALL.txt)
add_custom_command(OUTPUT ${BRAK_WINDOWS_ZIP_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${BRAK_WINDOWS_ZIP_FOLDER}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${BRAK_WINDOWS_ZIP_FOLDER}/${_presets_below}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRAK_BUNDLE_DIR}
          ${BRAK_WINDOWS_ZIP_FOLDER}/${_bundle_name}
  COMMAND ${CMAKE_COMMAND} -E copy ${BRAK_FACTORY_PRESET_FILES}
          "${BRAK_WINDOWS_ZIP_FOLDER}/${_presets_below}"
  # the CLAP module beside the bundle, and its resources beside it (the editor's picture)
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Brakmoor2_3_clap> ${BRAK_WINDOWS_ZIP_FOLDER}/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRAK_CLAP_RESOURCES_DIR}
          ${BRAK_WINDOWS_ZIP_FOLDER}/Brakmoor2_3.resources
  COMMAND ${CMAKE_COMMAND} -DIN=${_note} -DOUT=${BRAK_WINDOWS_ZIP_FOLDER}/INSTALL.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/CrlfText.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${BRAK_WINDOWS_ZIP_STAMP}
  DEPENDS Brakmoor2_3 $<TARGET_FILE:Brakmoor2_3> Brakmoor2_3_clap $<TARGET_FILE:Brakmoor2_3_clap>
          ${BRAK_FACTORY_PRESET_FILES} ${_note}
          ${CMAKE_CURRENT_LIST_DIR}/CrlfText.cmake
  COMMENT "Staging the Windows downloads' files"
  VERBATIM)
add_custom_command(OUTPUT ${BRAK_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${BRAK_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${BRAK_WINDOWS_ZIP} --format=zip --
          ${_bundle_name} $<TARGET_FILE_NAME:Brakmoor2_3_clap> Brakmoor2_3.resources "VST3 Presets"
          INSTALL.txt
  WORKING_DIRECTORY ${BRAK_WINDOWS_ZIP_FOLDER}
  DEPENDS ${BRAK_WINDOWS_ZIP_STAMP}
  COMMENT "Packing ${BRAK_WINDOWS_ZIP}"
  VERBATIM)
add_custom_target(brak_windows_zip ALL DEPENDS ${BRAK_WINDOWS_ZIP})
