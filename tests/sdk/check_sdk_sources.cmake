# The SDK archives are used only when every one matches SHA256SUMS and bears a name of
# Debian's archive: the real set passes; the same archives listed with one wrong checksum,
# or with one archive missing, are refused, and so is an archive list that names a file
# Debian does not ship, however well its checksum matches.
#   cmake -DSOURCES=<archive folder> -DWORK=<scratch folder> -DHELPER=<this file's folder>
#         -P check_sdk_sources.cmake
# With -DVERIFY=<folder> it only verifies that folder (the runs checked for refusal); with
# -DEXTRA_ARCHIVE=<name> as well, that name is added to the archive list first.
include(${HELPER}/../../cmake/Vst3SdkSources.cmake)

if(DEFINED VERIFY)
  if(DEFINED EXTRA_ARCHIVE)
    list(APPEND _brak_sdk_archives "${EXTRA_ARCHIVE}|public.sdk|1|nowhere")
  endif()
  _brak_sdk_check_archive_names()
  _brak_sdk_verify_archives(${VERIFY})
  return()
endif()


# should_pass TRUE, or the reason the refusal must give.
function(expect_verify folder should_pass what)
  set(extra)
  if(ARGC GREATER 3)
    set(extra "-DEXTRA_ARCHIVE=${ARGV3}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DVERIFY=${folder} -DHELPER=${HELPER} ${extra}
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
  if(NOT name MATCHES "orig-base\\.tar")
    file(CREATE_LINK ${archive} ${WORK}/missing/${name} SYMBOLIC)
  endif()
endforeach()
file(READ ${SOURCES}/SHA256SUMS sums)
file(WRITE ${WORK}/missing/SHA256SUMS "${sums}")
# Flip the first hex digit of the base archive's checksum.
string(REGEX MATCH "[0-9a-f]+[ \t]+\\*?vst3sdk_[^\n]*orig-base\\.tar[^\n]*" line "${sums}")
string(SUBSTRING "${line}" 0 1 first)
if(first STREQUAL "0")
  set(other 1)
else()
  set(other 0)
endif()
string(SUBSTRING "${line}" 1 -1 rest)
string(REPLACE "${line}" "${other}${rest}" wrong "${sums}")
file(WRITE ${WORK}/wrongsum/SHA256SUMS "${wrong}")

expect_verify(${WORK}/wrongsum "checksum mismatch for [^ ]*orig-base\\.tar" "one checksum wrong")
expect_verify(${WORK}/missing "orig-base\\.tar[^ ]* is missing" "one archive missing")

# Names of archives that do not come from Debian's archive, each listed in SHA256SUMS with
# a matching checksum (a copy of a real archive under another name): refused by name.
file(MAKE_DIRECTORY ${WORK}/foreign)
foreach(archive IN LISTS archives)
  get_filename_component(name ${archive} NAME)
  file(CREATE_LINK ${archive} ${WORK}/foreign/${name} SYMBOLIC)
endforeach()
list(GET archives 0 first_archive)
file(SHA256 ${first_archive} first_sum)
set(foreign_sums "${sums}")
set(foreign_names "vst3_public_sdk-3.7.14.tar.gz" "vst3sdk-3.8.0-toplevel.tar.gz"
                  "vstgui-4.15.0.tar.gz" "vst3sdk_3.8.0.orig-base.zip")
foreach(foreign IN LISTS foreign_names)
  file(CREATE_LINK ${first_archive} ${WORK}/foreign/${foreign} SYMBOLIC)
  string(APPEND foreign_sums "${first_sum}  ${foreign}\n")
endforeach()
file(WRITE ${WORK}/foreign/SHA256SUMS "${foreign_sums}")
foreach(foreign IN LISTS foreign_names)
  string(REPLACE "." "\\." pattern "${foreign}")
  expect_verify(${WORK}/foreign "${pattern} is not an archive of Debian's vst3sdk packages"
                "a foreign archive ${foreign}" ${foreign})
endforeach()
# Listed in the archive list but not in SHA256SUMS: refused too.
expect_verify(${SOURCES} "vst3sdk_3\\.8\\.0\\.66\\+~4\\.15\\.0\\.orig-base\\.tar\\.gz is not listed"
              "a Debian name missing from SHA256SUMS" "vst3sdk_3.8.0.66+~4.15.0.orig-base.tar.gz")
