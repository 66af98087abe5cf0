# Factory presets: resource/presets/presets.txt lists them; each becomes
# presets/<Name>.vstpreset in the build tree, written by brakhost from the built bundle,
# so a preset always holds exactly what this build's processor saves.
# The table, the folder and the file names: cmake/FactoryPresetFiles.cmake.

# Writing a preset is a build step, not a check: in a sanitizer build a leak report from
# brakhost must not fail the build (the tests are where leaks are looked for).
set(_run)
if(BRAK_SANITIZE)
  set(_run ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
endif()

file(STRINGS ${BRAK_PRESET_TABLE} _lines)
set(_files)
set(_name "")
set(_args)
# One pass over the lines; a trailing empty entry closes the last preset.
foreach(_line IN LISTS _lines ITEMS "[]")
  string(STRIP "${_line}" _line)
  if(_line MATCHES "^#" OR _line STREQUAL "")
    continue()
  endif()
  if(_line MATCHES "^\\[(.*)\\]$")
    if(NOT _name STREQUAL "")
      set(_file "${BRAK_PRESET_DIR}/${_name}.vstpreset")
      add_custom_command(OUTPUT "${_file}"
        COMMAND ${CMAKE_COMMAND} -E make_directory ${BRAK_PRESET_DIR}
        COMMAND ${_run} $<TARGET_FILE:brakhost> preset save ${BRAK_BUNDLE_DIR} "${_file}" ${_args}
        DEPENDS brakhost Brakmoor2_3 ${BRAK_PRESET_TABLE}
        COMMENT "Writing preset ${_name}"
        VERBATIM)
      list(APPEND _files "${_file}")
    endif()
    set(_name "${CMAKE_MATCH_1}")
    set(_args)
  else()
    list(APPEND _args --set "${_line}")
  endif()
endforeach()

add_custom_target(brak_presets ALL DEPENDS ${_files})
# The programs of the tests that load the presets (tests/presets, tests/lv2) bring them.
foreach(_tests_target brak_bundle_tests brak_presetlevels brak_lv2render)
  if(TARGET ${_tests_target})
    add_dependencies(${_tests_target} brak_presets)
  endif()
endforeach()

# Where VST 3 hosts on Linux look for a plug-in's presets: vendor, then plug-in name.
if(NOT _files STREQUAL BRAK_FACTORY_PRESET_FILES)
  message(FATAL_ERROR "The presets written (${_files}) differ from those shipped (${BRAK_FACTORY_PRESET_FILES})")
endif()
install(FILES ${_files} DESTINATION "$ENV{HOME}/.vst3/presets/${BRAK_PRESET_SUBFOLDER}")
