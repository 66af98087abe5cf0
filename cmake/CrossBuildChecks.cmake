# brak_add_cross_build_checks(<prefix> <native name>): the checks every cross build shares,
# run through the build's emulator (CMAKE_CROSSCOMPILING_EMULATOR: Wine, qemu):
#   <prefix>_validator_normal, _extensive   the SDK's validator, built from the same
#                                           sources for this platform, on this bundle;
#   <prefix>_render_matches_<native name>   the render table (tools/rendertable) through
#                                           this bundle and the native Linux one, sample
#                                           by sample;
#   <prefix>_clap_render_matches_<native name>   the render table through this build's
#                                           CLAP module (our CLAP host built for this
#                                           platform) against the native Linux VST 3
#                                           bundle's: bit-identical;
#   <prefix>_moduleinfo_matches_<native name>  moduleinfo.json, written here by the
#                                           describer's own build, equal to the native one:
#                                           the classes do not depend on the platform.
# BRAK_LINUX_BUILD_DIR is the native Linux build compared with (scripts/test.sh builds it
# first).
set(BRAK_LINUX_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "The native Linux build folder whose bundle a cross build's bundle is compared with")

function(brak_add_cross_build_checks prefix native)
  set(_runner ${CMAKE_CROSSCOMPILING_EMULATOR})
  foreach(_mode normal extensive)
    add_test(NAME ${prefix}_validator_${_mode}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/validator/run_validator.sh ${_runner}
              ${VST3SDK_DIR}/bin/validator${CMAKE_EXECUTABLE_SUFFIX} ${_mode} ${BRAK_BUNDLE_DIR})
    set_tests_properties(${prefix}_validator_${_mode} PROPERTIES TIMEOUT 900)
  endforeach()

  # The DSP calls no C library maths per sample, so the platforms are bit-identical today;
  # the limit is what users could never hear, and leaves a last-bit difference of another
  # compiler or C library room.
  add_test(NAME ${prefix}_render_matches_${native}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/compare_renders.sh ${_runner}
            $<TARGET_FILE:brak_rendertable> ${BRAK_BUNDLE_DIR} ${BRAK_LINUX_BUILD_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/render 1e-6 ${prefix})
  set_tests_properties(${prefix}_render_matches_${native} PROPERTIES TIMEOUT 900)

  if(TARGET brak_claprender AND TARGET Brakmoor2_3_clap)
    add_test(NAME ${prefix}_clap_render_matches_${native}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/compare_renders.sh ${_runner}
              $<TARGET_FILE:brak_claprender> $<TARGET_FILE:Brakmoor2_3_clap> ${BRAK_LINUX_BUILD_DIR}
              ${CMAKE_CURRENT_BINARY_DIR}/clap-render 0 ${prefix}-clap)
    set_tests_properties(${prefix}_clap_render_matches_${native} PROPERTIES TIMEOUT 900)
  endif()

  add_test(NAME ${prefix}_moduleinfo_matches_${native}
    COMMAND ${CMAKE_COMMAND} -E compare_files
            ${BRAK_BUNDLE_DIR}/Contents/Resources/moduleinfo.json
            ${BRAK_LINUX_BUILD_DIR}/VST3/Brakmoor2_3.vst3/Contents/Resources/moduleinfo.json)
endfunction()
