# The download for Windows users: the bundle folder Brakmoor2_3.vst3 in a zip, to be
# unpacked into C:\Program Files\Common Files\VST3.
set(BRAK_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/Brakmoor2_3-windows-x64.zip)
get_filename_component(_vst3_dir ${BRAK_BUNDLE_DIR} DIRECTORY)
get_filename_component(_bundle_name ${BRAK_BUNDLE_DIR} NAME)
# The zip holds the VST 3 bundle and, beside it, the CLAP module: both from a folder of
# their own, so that the zip's top level is exactly these two.
set(_zip_stage ${CMAKE_BINARY_DIR}/packaging/zip)
add_custom_command(OUTPUT ${BRAK_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${BRAK_WINDOWS_ZIP} ${_zip_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_zip_stage}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRAK_BUNDLE_DIR} ${_zip_stage}/${_bundle_name}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Brakmoor2_3_clap> ${_zip_stage}/
  COMMAND ${CMAKE_COMMAND} -E chdir ${_zip_stage}
          ${CMAKE_COMMAND} -E tar cf ${BRAK_WINDOWS_ZIP} --format=zip ${_bundle_name}
          $<TARGET_FILE_NAME:Brakmoor2_3_clap>
  DEPENDS Brakmoor2_3 $<TARGET_FILE:Brakmoor2_3> Brakmoor2_3_clap $<TARGET_FILE:Brakmoor2_3_clap>
  COMMENT "Packing ${BRAK_WINDOWS_ZIP}"
  VERBATIM)
add_custom_target(brak_windows_zip ALL DEPENDS ${BRAK_WINDOWS_ZIP})
