# The factory presets as the downloads ship them: BRAK_FACTORY_PRESET_FILES, one
# "<Name>.vstpreset" per [Name] of resource/presets/presets.txt, and the folder under which
# every system puts them, "<company>/<plug-in>" (BRAK_PRESET_SUBFOLDER). A native build
# writes them itself (cmake/Presets.cmake); a cross build ships the ones its native Linux
# build wrote (BRAK_LINUX_BUILD_DIR), which are the same bytes: the state record does not
# depend on the platform.
set(BRAK_PRESET_TABLE ${PROJECT_SOURCE_DIR}/resource/presets/presets.txt)
set(BRAK_PRESET_SUBFOLDER "Orvane Audio/Brakmoor 2.3")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BRAK_PRESET_TABLE})
if(CMAKE_CROSSCOMPILING)
  set(BRAK_LINUX_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH
      "The native Linux build that the cross build is compared with and takes its presets from")
  set(BRAK_PRESET_DIR ${BRAK_LINUX_BUILD_DIR}/presets CACHE INTERNAL "")
else()
  set(BRAK_PRESET_DIR ${PROJECT_BINARY_DIR}/presets CACHE INTERNAL "")
endif()

file(STRINGS ${BRAK_PRESET_TABLE} _brak_preset_headers REGEX "^[ \t]*\\[.+\\][ \t]*$")
set(BRAK_FACTORY_PRESET_FILES)
foreach(_header IN LISTS _brak_preset_headers)
  string(STRIP "${_header}" _header)
  string(REGEX REPLACE "^\\[(.*)\\]$" "\\1" _name "${_header}")
  list(APPEND BRAK_FACTORY_PRESET_FILES "${BRAK_PRESET_DIR}/${_name}.vstpreset")
endforeach()
