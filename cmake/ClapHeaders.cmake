# The CLAP headers, taken at configure time from Debian's archive: no Debian package
# installs them, but Debian 12's own lsp-plugins source package carries CLAP 1.1.6's
# headers unmodified. Only their folder (the headers and their LICENSE) is unpacked into
# the build folder; nothing else of that archive is used, compiled or committed.
#
#   BRAK_CLAP_SOURCES  the folder with lsp-plugins_1.2.5.orig.tar.gz and SHA256SUMS
#                      (default ../shared/clap beside the repository)
#
# Results: the interface target `clap_headers` (include <clap/clap.h>), BRAK_CLAP_LICENSE
# (the headers' licence file) and BRAK_CLAP_ORIGIN (where they come from, for the notices).
get_filename_component(_brak_default_clap_sources "${PROJECT_SOURCE_DIR}/../shared/clap" ABSOLUTE)
set(BRAK_CLAP_SOURCES "${_brak_default_clap_sources}" CACHE PATH
    "CLAP headers: folder of Debian's lsp-plugins_1.2.5.orig.tar.gz with SHA256SUMS")

set(_brak_clap_archive lsp-plugins_1.2.5.orig.tar.gz)
set(_brak_clap_folder lsp-plugins/modules/lsp-3rd-party/include/clap)
set(BRAK_CLAP_ORIGIN
    "Debian source package lsp-plugins 1.2.5-1 (${_brak_clap_archive}), folder ${_brak_clap_folder}"
    CACHE INTERNAL "")

function(_brak_clap_expected_sum out)
  set(${out} "" PARENT_SCOPE)
  if(NOT EXISTS "${BRAK_CLAP_SOURCES}/SHA256SUMS")
    return()
  endif()
  file(STRINGS "${BRAK_CLAP_SOURCES}/SHA256SUMS" _sums)
  foreach(_line IN LISTS _sums)
    if(_line MATCHES "^([0-9a-f]+)[ \t]+\\*?(.+)$" AND CMAKE_MATCH_2 STREQUAL _brak_clap_archive)
      set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

set(_brak_clap_dir "${CMAKE_BINARY_DIR}/clap")
set(_brak_clap_stamp "${_brak_clap_dir}/.brak-clap-stamp")
_brak_clap_expected_sum(_brak_clap_expected)
if(_brak_clap_expected STREQUAL "")
  message(FATAL_ERROR "CLAP headers: ${_brak_clap_archive} is not listed in ${BRAK_CLAP_SOURCES}/SHA256SUMS")
endif()
if(NOT EXISTS "${BRAK_CLAP_SOURCES}/${_brak_clap_archive}")
  message(FATAL_ERROR "CLAP headers: ${BRAK_CLAP_SOURCES}/${_brak_clap_archive} is missing (set BRAK_CLAP_SOURCES)")
endif()
# Checked on every configure: an archive changed under the same name must not slip
# through because headers were unpacked before.
file(SHA256 "${BRAK_CLAP_SOURCES}/${_brak_clap_archive}" _brak_clap_actual)
if(NOT _brak_clap_actual STREQUAL _brak_clap_expected)
  message(FATAL_ERROR "CLAP headers: checksum mismatch for ${BRAK_CLAP_SOURCES}/${_brak_clap_archive}")
endif()

set(_brak_clap_stamp_text "${_brak_clap_archive} ${_brak_clap_actual} ${_brak_clap_folder}\n")
set(_brak_clap_old "")
if(EXISTS "${_brak_clap_stamp}")
  file(READ "${_brak_clap_stamp}" _brak_clap_old)
endif()
if(NOT _brak_clap_old STREQUAL _brak_clap_stamp_text)
  message(STATUS "CLAP headers: unpacking ${_brak_clap_folder}")
  file(REMOVE_RECURSE "${_brak_clap_dir}")
  file(MAKE_DIRECTORY "${_brak_clap_dir}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar xzf "${BRAK_CLAP_SOURCES}/${_brak_clap_archive}" "${_brak_clap_folder}"
    WORKING_DIRECTORY "${_brak_clap_dir}"
    RESULT_VARIABLE _result OUTPUT_QUIET ERROR_VARIABLE _error)
  if(NOT _result EQUAL 0 OR NOT EXISTS "${_brak_clap_dir}/${_brak_clap_folder}/clap.h")
    message(FATAL_ERROR "CLAP headers: ${_brak_clap_folder} not found in ${_brak_clap_archive}")
  endif()
  # include/clap/... : code writes #include <clap/clap.h>
  file(MAKE_DIRECTORY "${_brak_clap_dir}/include")
  file(RENAME "${_brak_clap_dir}/${_brak_clap_folder}" "${_brak_clap_dir}/include/clap.tmp")
  file(REMOVE_RECURSE "${_brak_clap_dir}/lsp-plugins")
  file(RENAME "${_brak_clap_dir}/include/clap.tmp" "${_brak_clap_dir}/include/clap")
  file(WRITE "${_brak_clap_stamp}" "${_brak_clap_stamp_text}")
endif()

file(STRINGS "${_brak_clap_dir}/include/clap/version.h" _brak_clap_version
     REGEX "define CLAP_VERSION_(MAJOR|MINOR|REVISION)")
if(NOT _brak_clap_version MATCHES "MAJOR[^0-9]*1[^0-9].*MINOR[^0-9]*1[^0-9].*REVISION[^0-9]*6")
  message(FATAL_ERROR "CLAP headers 1.1.6 required, version.h says: ${_brak_clap_version}")
endif()
set(BRAK_CLAP_LICENSE "${_brak_clap_dir}/include/clap/LICENSE" CACHE INTERNAL "")

add_library(clap_headers INTERFACE)
target_include_directories(clap_headers SYSTEM INTERFACE "${_brak_clap_dir}/include")
