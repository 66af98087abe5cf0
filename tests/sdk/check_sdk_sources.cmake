# The SDK archives are used only when every one matches SHA256SUMS: the real set passes,
# and the same archives listed with one wrong checksum, or with one archive missing, are
# refused.
#   cmake -DSOURCES=<archive folder> -DWORK=<scratch folder> -DHELPER=<this file's folder>
#         -P check_sdk_sources.cmake
# With -DVERIFY=<folder> it only verifies that folder (the runs checked for refusal).
include(${HELPER}/../../cmake/Vst3SdkSources.cmake)

if(DEFINED VERIFY)
  _brak_sdk_verify_archives(${VERIFY})
  return()
endif()

if(NOT EXISTS ${SOURCES}/SHA256SUMS)
  message(STATUS "SDK sources are a checkout, not archives: nothing to verify")
  return()
endif()

# should_pass TRUE, or the reason the refusal must give.
function(expect_verify folder should_pass what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DVERIFY=${folder} -DHELPER=${HELPER}
                          -P ${HELPER}/check_sdk_sources.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # CMake wraps its messages: one line, single spaces.
  string(REGEX REPLACE "[ \t\n]+" " " out "${out}")
  if(should_pass STREQUAL "TRUE")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${what}: refused, but should pass:\n${out}")
    endif()
  elseif(result EQUAL 0)
    message(FATAL_ERROR "${what}: accepted, but should be refused")
  elseif(NOT out MATCHES "${should_pass}")
    message(FATAL_ERROR "${what}: refused for another reason than '${should_pass}':\n${out}")
  endif()
  message(STATUS "${what}: ${result} as expected")
endfunction()

expect_verify(${SOURCES} TRUE "the archives as shipped")

# The same archives (linked, not copied), their list altered.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/wrongsum ${WORK}/missing)
file(GLOB archives ${SOURCES}/*.tar.gz)
foreach(archive IN LISTS archives)
  get_filename_component(name ${archive} NAME)
  file(CREATE_LINK ${archive} ${WORK}/wrongsum/${name} SYMBOLIC)
  if(NOT name MATCHES "^vst3_base-")
    file(CREATE_LINK ${archive} ${WORK}/missing/${name} SYMBOLIC)
  endif()
endforeach()
file(READ ${SOURCES}/SHA256SUMS sums)
file(WRITE ${WORK}/missing/SHA256SUMS "${sums}")
# Flip the first hex digit of the base archive's checksum.
string(REGEX MATCH "[0-9a-f]+[ \t]+\\*?vst3_base-[^\n]*" line "${sums}")
string(SUBSTRING "${line}" 0 1 first)
if(first STREQUAL "0")
  set(other 1)
else()
  set(other 0)
endif()
string(SUBSTRING "${line}" 1 -1 rest)
string(REPLACE "${line}" "${other}${rest}" wrong "${sums}")
file(WRITE ${WORK}/wrongsum/SHA256SUMS "${wrong}")

expect_verify(${WORK}/wrongsum "checksum mismatch for [^ ]*vst3_base-" "one checksum wrong")
expect_verify(${WORK}/missing "vst3_base-[^ ]* is missing" "one archive missing")
