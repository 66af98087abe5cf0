# Assembles the VST 3 SDK source tree the build compiles, patched, in the build folder.
#
#   brak_prepare_vst3sdk_tree(<sources> <tree>)
#
# <sources> is either a folder of the SDK's official source archives with their SHA256SUMS
# (the default, ../shared/sdk), or an official SDK checkout (a folder with CMakeLists.txt,
# base/, pluginterfaces/, public.sdk/ and vstgui4/). Archives are checked against
# SHA256SUMS before anything is unpacked. The patches of cmake/sdk-patches are applied to
# the copy in <tree>, never to <sources>. A stamp of what went into the tree (checksums and
# patches) lets a later configure skip all of this.

# Archives and where each goes. The 3.8.0 pluginterfaces headers carry the version string
# "VST 3.8.0"; their archive lacks the folder's CMakeLists.txt, which the 3.7.14 archive
# supplies (the folder's list of sources did not change in between). public.sdk is taken
# whole from 3.7.14, headers and sources together. The 3.7.14 top level, not 3.8.0's: the
# 3.8.0 one names a Linux source file that only the 3.8.0 public.sdk has.
set(_brak_sdk_archives
  "vst3sdk-3.7.14-toplevel.tar.gz|.|0"
  "vst3_cmake-3.8.0.tar.gz|cmake|0"
  "vst3_base-3.7.13.tar.gz|base|0"
  "vst3_pluginterfaces-3.7.14.tar.gz|pluginterfaces|0"
  "vst3_pluginterfaces-3.8.0-debian-headers.tar.gz|pluginterfaces|0"
  "vst3_public_sdk-3.7.14.tar.gz|public.sdk|0"
  "vstgui-4.15.0.tar.gz|vstgui4|1")

function(_brak_sdk_verify_archives sources)
  if(NOT EXISTS "${sources}/SHA256SUMS")
    message(FATAL_ERROR "VST 3 SDK sources: ${sources}/SHA256SUMS is missing")
  endif()
  file(STRINGS "${sources}/SHA256SUMS" _sums)
  foreach(_entry IN LISTS _brak_sdk_archives)
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 _file)
    set(_expected "")
    foreach(_line IN LISTS _sums)
      if(_line MATCHES "^([0-9a-f]+)[ \t]+\\*?(.+)$" AND CMAKE_MATCH_2 STREQUAL _file)
        set(_expected "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    if(_expected STREQUAL "")
      message(FATAL_ERROR "VST 3 SDK sources: ${_file} is not listed in ${sources}/SHA256SUMS")
    endif()
    if(NOT EXISTS "${sources}/${_file}")
      message(FATAL_ERROR "VST 3 SDK sources: ${sources}/${_file} is missing")
    endif()
    file(SHA256 "${sources}/${_file}" _actual)
    if(NOT _actual STREQUAL _expected)
      message(FATAL_ERROR "VST 3 SDK sources: checksum mismatch for ${sources}/${_file}")
    endif()
  endforeach()
endfunction()

function(_brak_sdk_unpack_archives sources tree)
  foreach(_entry IN LISTS _brak_sdk_archives)
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 _file)
    list(GET _entry 1 _dest)
    list(GET _entry 2 _strip)
    set(_scratch "${tree}.unpack")
    file(REMOVE_RECURSE "${_scratch}")
    file(ARCHIVE_EXTRACT INPUT "${sources}/${_file}" DESTINATION "${_scratch}")
    set(_from "${_scratch}")
    if(_strip)
      file(GLOB _top LIST_DIRECTORIES true "${_scratch}/*")
      list(LENGTH _top _count)
      if(NOT _count EQUAL 1)
        message(FATAL_ERROR "VST 3 SDK sources: ${_file} does not have one top folder")
      endif()
      set(_from "${_top}")
    endif()
    file(MAKE_DIRECTORY "${tree}/${_dest}")
    # Later archives overwrite earlier ones (the 3.8.0 headers over the 3.7.14 folder).
    file(COPY "${_from}/" DESTINATION "${tree}/${_dest}")
    file(REMOVE_RECURSE "${_scratch}")
  endforeach()
endfunction()

function(brak_prepare_vst3sdk_tree sources tree)
  get_filename_component(sources "${sources}" ABSOLUTE)
  file(GLOB _patches "${PROJECT_SOURCE_DIR}/cmake/sdk-patches/*.patch")
  list(SORT _patches)

  # What the tree is made of: the source location and a fingerprint of the inputs.
  if(EXISTS "${sources}/SHA256SUMS")
    set(_kind archives)
    # Checked on every configure (a second or so): an archive that changed under the same
    # name must not slip through because an earlier tree exists.
    _brak_sdk_verify_archives("${sources}")
    file(SHA256 "${sources}/SHA256SUMS" _input_id)
  elseif(EXISTS "${sources}/pluginterfaces/vst/vsttypes.h" AND EXISTS "${sources}/vstgui4")
    set(_kind checkout)
    set(_input_id "checkout")
  else()
    message(FATAL_ERROR "VST 3 SDK sources not found in '${sources}': expected the SDK's "
      "source archives with SHA256SUMS, or an SDK checkout. Set BRAK_VST3SDK_SOURCES.")
  endif()
  set(_stamp_text "${_kind} ${sources} ${_input_id}\n")
  foreach(_patch IN LISTS _patches)
    file(SHA256 "${_patch}" _sum)
    get_filename_component(_name "${_patch}" NAME)
    string(APPEND _stamp_text "${_name} ${_sum}\n")
  endforeach()
  set(_stamp "${tree}/.brak-tree-stamp")
  if(EXISTS "${_stamp}")
    file(READ "${_stamp}" _old)
    if(_old STREQUAL _stamp_text)
      return()
    endif()
  endif()

  message(STATUS "VST 3 SDK: assembling the source tree in ${tree}")
  file(REMOVE_RECURSE "${tree}")
  if(_kind STREQUAL "archives")
    _brak_sdk_unpack_archives("${sources}" "${tree}")
  else()
    file(COPY "${sources}/" DESTINATION "${tree}" PATTERN ".git" EXCLUDE)
  endif()

  find_program(BRAK_PATCH_PROGRAM patch REQUIRED)
  foreach(_patch IN LISTS _patches)
    execute_process(COMMAND "${BRAK_PATCH_PROGRAM}" -p1 --forward --batch --silent
                            -d "${tree}" -i "${_patch}"
                    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "VST 3 SDK: patch ${_patch} does not apply:\n${_out}")
    endif()
  endforeach()

  file(STRINGS "${tree}/pluginterfaces/vst/vsttypes.h" _version REGEX "define kVstVersionString")
  if(NOT _version MATCHES "\"VST 3\\.8\\.0\"")
    message(FATAL_ERROR "VST 3 SDK 3.8.0 required, the sources say: ${_version}")
  endif()
  file(WRITE "${_stamp}" "${_stamp_text}")
endfunction()
