# The download for Windows users: the bundle folder Brakmoor2_3.vst3 in a zip, to be
# unpacked into C:\Program Files\Common Files\VST3.
set(BRAK_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/Brakmoor2_3-windows-x64.zip)
get_filename_component(_vst3_dir ${BRAK_BUNDLE_DIR} DIRECTORY)
get_filename_component(_bundle_name ${BRAK_BUNDLE_DIR} NAME)
add_custom_command(OUTPUT ${BRAK_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${BRAK_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${BRAK_WINDOWS_ZIP} --format=zip ${_bundle_name}
  WORKING_DIRECTORY ${_vst3_dir}
  DEPENDS Brakmoor2_3 $<TARGET_FILE:Brakmoor2_3>
  COMMENT "Packing ${BRAK_WINDOWS_ZIP}"
  VERBATIM)
add_custom_target(brak_windows_zip ALL DEPENDS ${BRAK_WINDOWS_ZIP})
