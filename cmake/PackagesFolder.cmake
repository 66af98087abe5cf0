# The folder where a build writes its downloads (packages/ in the build folder), which
# scripts/package.sh collects into dist/, and
#   brak_keep_only_packages(<file>...)
# which removes everything else there: a download of an earlier version left in the folder
# would be gathered with the new ones.
set(BRAK_PACKAGES_DIR ${CMAKE_BINARY_DIR}/packages)

function(brak_keep_only_packages)
  file(GLOB _old ${BRAK_PACKAGES_DIR}/*)
  if(_old AND ARGN)
    list(REMOVE_ITEM _old ${ARGN})
  endif()
  if(_old)
    file(REMOVE ${_old})
  endif()
endfunction()
