# brak_add_lv2ui_test_folder(<brakhost> <VST 3 bundle>): the LV2 UI's tests (tests/lv2ui) as
# the program brak_lv2ui_tests: the port mapping, run loop and editor in process, and the
# built UI module as hosts load it, its window's picture held to the snapshot that
# <brakhost> takes of <VST 3 bundle>'s editor. The native build and the arm64 build (under
# qemu, against the native build's host and bundle) share it.
function(brak_add_lv2ui_test_folder snapshot_host snapshot_bundle)
  brak_add_test_folder(lv2ui brak_lv2ui ${CMAKE_DL_LIBS})
  target_include_directories(brak_lv2ui_tests PRIVATE ${PROJECT_SOURCE_DIR}/source
                             ${PROJECT_SOURCE_DIR}/tools)
  target_compile_definitions(brak_lv2ui_tests PRIVATE
    BRAK_LV2_BUNDLE_DIR="${BRAK_LV2_BUNDLE_DIR}"
    BRAK_SNAPSHOT_HOST="${snapshot_host}" BRAK_SNAPSHOT_BUNDLE="${snapshot_bundle}")
  add_dependencies(brak_lv2ui_tests Brakmoor2_3_lv2ui)
endfunction()
