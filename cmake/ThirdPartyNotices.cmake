# THIRD-PARTY NOTICES: the licences of the code that the shipped module contains besides
# our own, which their terms ask us to pass on with every binary. Taken at configure time
# from the SDK tree this build compiles (base, pluginterfaces, public.sdk, VSTGUI) and from
# the CLAP headers the CLAP module is built against, so the notices always match the
# sources, each with the Debian package and version its source came from; the Windows
# module also links MinGW-w64's winpthreads.
# Result: BRAK_THIRD_PARTY_NOTICES, the file's path in the build folder.
set(BRAK_THIRD_PARTY_NOTICES ${CMAKE_BINARY_DIR}/packaging/THIRD-PARTY-NOTICES.txt)

set(_brak_notices "THIRD-PARTY NOTICES\n\nBrakmoor 2.3 contains the following components of other authors, under these licences.\n")
foreach(_part "base;VST 3 SDK: base" "pluginterfaces;VST 3 SDK: pluginterfaces"
              "public.sdk;VST 3 SDK: public.sdk" "vstgui4;VSTGUI 4")
  list(GET _part 0 _dir)
  list(GET _part 1 _title)
  file(GLOB _licence "${VST3SDK_TREE}/${_dir}/LICENSE*")
  if(NOT _licence)
    message(FATAL_ERROR "No licence file in ${VST3SDK_TREE}/${_dir}")
  endif()
  file(READ "${_licence}" _text)
  # The SDK writes its licences as C++ comments: drop the rules and the comment marks.
  string(REGEX REPLACE "//-+[^\n]*\n" "" _text "${_text}")
  string(REGEX REPLACE "(^|\n)// ?" "\\1" _text "${_text}")
  string(REGEX REPLACE "[ \t]+\n" "\n" _text "${_text}")
  string(STRIP "${_text}" _text)
  brak_vst3sdk_origin("${_dir}" _origin)
  if(_origin STREQUAL "")
    message(FATAL_ERROR "No Debian origin recorded for the SDK folder ${_dir}")
  endif()
  string(APPEND _brak_notices "\n\n== ${_title} ==\n\nSource code from Debian's archive:\n${_origin}\n${_text}\n")
endforeach()
# The CLAP headers (cmake/ClapHeaders.cmake): their MIT licence as it lies beside them.
if(NOT EXISTS "${BRAK_CLAP_LICENSE}")
  message(FATAL_ERROR "No licence file beside the CLAP headers (${BRAK_CLAP_LICENSE})")
endif()
file(READ "${BRAK_CLAP_LICENSE}" _text)
string(STRIP "${_text}" _text)
string(APPEND _brak_notices "\n\n== CLAP (the CLever Audio Plugin API headers, 1.1.6) ==\n\nSource code from Debian's archive:\n${BRAK_CLAP_ORIGIN}\n\n${_text}\n")
if(WIN32)
  file(READ ${PROJECT_SOURCE_DIR}/packaging/windows/winpthreads-notice.txt _text)
  string(APPEND _brak_notices "\n\n== ${_text}")
endif()
# Rewritten only when it changes, so that a reconfigure rebuilds no package.
file(WRITE ${BRAK_THIRD_PARTY_NOTICES}.new "${_brak_notices}")
file(COPY_FILE ${BRAK_THIRD_PARTY_NOTICES}.new ${BRAK_THIRD_PARTY_NOTICES} ONLY_IF_DIFFERENT)
file(REMOVE ${BRAK_THIRD_PARTY_NOTICES}.new)
