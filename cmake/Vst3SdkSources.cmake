# Assembles the VST 3 SDK source tree the build compiles, patched, in the build folder.
#
#   brak_prepare_vst3sdk_tree(<sources> <tree>)
#
# <sources> is the folder of Debian's vst3sdk source archives with their SHA256SUMS (the
# default, ../shared/sdk). The archives are checked against SHA256SUMS, and their names
# against Debian's archive names, before anything is unpacked. The patches of
# cmake/sdk-patches are applied to the copy in <tree>, never to <sources>. A stamp of what
# went into the tree (the archive list, checksums and patches) lets a later configure skip
# all of this.

# Archives, where each goes and where it comes from: "file|destination|strip the one top
# folder|Debian origin". Every one is an archive of Debian's vst3sdk source packages or the
# pluginterfaces headers of Debian's libvst3sdk-dev, unchanged. The top level, base, cmake
# and public.sdk come from the 3.7.10.14 source package, which Debian's archive holds whole;
# pluginterfaces is the 3.8.0 headers ("VST 3.8.0") laid over the 3.7.10 folder, whose
# CMakeLists.txt is the only file the headers archive lacks (its list of sources did not
# change in between); VSTGUI is 4.15.0 from the 3.8.0.66 source package. The origins are
# what the third-party notices shipped with every download say.
set(_brak_sdk_src_3710 "Debian source package vst3sdk 3.7.10.14+~4.13.3-4")
set(_brak_sdk_src_380 "Debian source package vst3sdk 3.8.0.66+~4.15.0-1")
set(_brak_sdk_bin_380 "Debian binary package libvst3sdk-dev 3.8.0.66+~4.15.0-1")
set(_brak_sdk_archives
  "vst3sdk_3.7.10.14+~4.13.3.orig.tar.gz|.|1|${_brak_sdk_src_3710}"
  "vst3sdk_3.7.10.14+~4.13.3.orig-cmake.tar.gz|cmake|1|${_brak_sdk_src_3710}"
  "vst3sdk_3.7.10.14+~4.13.3.orig-base.tar.gz|base|1|${_brak_sdk_src_3710}"
  "vst3sdk_3.7.10.14+~4.13.3.orig-pluginterfaces.tar.gz|pluginterfaces|1|${_brak_sdk_src_3710}"
  "vst3_pluginterfaces-3.8.0-debian-headers.tar.gz|pluginterfaces|0|${_brak_sdk_bin_380}"
  "vst3sdk_3.7.10.14+~4.13.3.orig-public-sdk.tar.gz|public.sdk|1|${_brak_sdk_src_3710}"
  "vst3sdk_3.8.0.66+~4.15.0.orig-vstgui4.tar.gz|vstgui4|1|${_brak_sdk_src_380}")

# brak_vst3sdk_origin(<folder> <out>): where the files of one folder of the tree come from,
# as "<origin> (<archive>)" lines, in the order the archives are laid down.
function(brak_vst3sdk_origin folder out)
  set(_text "")
  foreach(_entry IN LISTS _brak_sdk_archives)
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 _file)
    list(GET _entry 1 _dest)
    list(GET _entry 3 _origin)
    if(_dest STREQUAL folder)
      string(APPEND _text "${_origin} (${_file})\n")
    endif()
  endforeach()
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

# The names third-party source may have: Debian's own archive names of the vst3sdk source
# package (upstream tarball and its components), and the repacked pluginterfaces headers
# of the binary package libvst3sdk-dev. Anything else did not come from Debian's archive.
set(_brak_sdk_debian_name_patterns
  "^vst3sdk_[0-9][0-9.]*\\+~[0-9][0-9.]*\\.orig(-[a-z0-9][a-z0-9.-]*)?\\.tar\\.(gz|xz|bz2)$"
  "^vst3_pluginterfaces-[0-9][0-9.]*-debian-headers\\.tar\\.(gz|xz)$")

function(_brak_sdk_check_archive_names)
  foreach(_entry IN LISTS _brak_sdk_archives)
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 _file)
    set(_debian FALSE)
    foreach(_pattern IN LISTS _brak_sdk_debian_name_patterns)
      if(_file MATCHES "${_pattern}")
        set(_debian TRUE)
      endif()
    endforeach()
    if(NOT _debian)
      message(FATAL_ERROR "VST 3 SDK sources: ${_file} is not an archive of Debian's vst3sdk packages")
    endif()
  endforeach()
endfunction()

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
    # Later archives overwrite earlier ones (the 3.8.0 headers over the 3.7.10 folder).
    file(COPY "${_from}/" DESTINATION "${tree}/${_dest}")
    file(REMOVE_RECURSE "${_scratch}")
  endforeach()
endfunction()

function(brak_prepare_vst3sdk_tree sources tree)
  get_filename_component(sources "${sources}" ABSOLUTE)
  file(GLOB _patches "${PROJECT_SOURCE_DIR}/cmake/sdk-patches/*.patch")
  list(SORT _patches)

  # What the tree is made of: the source location and a fingerprint of the inputs. Only
  # Debian's archives are taken, never a tree of unknown origin.
  if(NOT EXISTS "${sources}/SHA256SUMS")
    message(FATAL_ERROR "VST 3 SDK sources not found in '${sources}': expected Debian's "
      "vst3sdk source archives with SHA256SUMS. Set BRAK_VST3SDK_SOURCES.")
  endif()
  set(_kind archives)
  _brak_sdk_check_archive_names()
  # Checked on every configure (a second or so): an archive that changed under the same
  # name must not slip through because an earlier tree exists.
  _brak_sdk_verify_archives("${sources}")
  file(SHA256 "${sources}/SHA256SUMS" _input_id)
  set(_stamp_text "${_kind} ${sources} ${_input_id}\n")
  foreach(_entry IN LISTS _brak_sdk_archives)
    string(APPEND _stamp_text "${_entry}\n")
  endforeach()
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
  _brak_sdk_unpack_archives("${sources}" "${tree}")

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
