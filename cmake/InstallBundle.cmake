# `cmake --install` copies each format's bundle into the user's plug-in folder. A bundle
# that was not built, or only in part (the demo once built the VST 3 targets alone and
# installed an empty LV2 folder), must stop the install with an error rather than land
# in a host's scan path.
#
#   brak_install_bundle(<bundle folder> <destination> FILES <file inside the bundle>...)
#
# Every named file is checked when the install runs, before anything is copied; the whole
# bundle folder is then installed. Add a bundle's targets to brak_formats too: that is what
# the README's main command builds before it installs.
add_custom_target(brak_formats)

function(brak_install_bundle bundle destination)
  cmake_parse_arguments(PARSE_ARGV 2 _arg "" "" FILES)
  get_filename_component(_name ${bundle} NAME)
  install(CODE "
    foreach(_file IN ITEMS ${_arg_FILES})
      if(NOT EXISTS \"${bundle}/\${_file}\")
        message(FATAL_ERROR \"${_name} is not built completely (no \${_file}): build the target brak_formats first\")
      endif()
    endforeach()")
  install(DIRECTORY ${bundle} DESTINATION ${destination} USE_SOURCE_PERMISSIONS)
endfunction()
