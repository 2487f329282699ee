# Copies the program-folder files from SOURCE to DEST, changed files only.
# Config.ini holds the user's settings once it exists, so an existing one is kept.
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(f IN LISTS files)
  if(f STREQUAL "Config.ini" AND EXISTS ${DEST}/Config.ini)
    continue()
  endif()
  get_filename_component(dir ${DEST}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${SOURCE}/${f} ${DEST}/${f} ONLY_IF_DIFFERENT)
endforeach()
