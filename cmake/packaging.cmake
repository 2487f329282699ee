# What the Debian package installs (debian/, built by scripts/package): the program folder in
# /usr/lib/veloro with veloro on the PATH, Service.ini as /etc/veloro/Service.ini for an
# administrator to edit, the launcher, icons, metainfo, the updater's root helper and its polkit
# action. The demo service, the operators' tools and the tests are not installed. Built with a
# repository (VELORO_REPOSITORY, VELORO_REPOSITORY_KEY: scripts/package --repository --key), the
# package also installs that repository's apt source and its public key, so that the system's
# updates and the updater bring new versions.

set(VELORO_INSTALL_FOLDER /usr/lib/veloro)
set(VELORO_UPDATE_HELPER ${VELORO_INSTALL_FOLDER}/veloro-update-helper)
# The polkit action names the helper by this path.
target_compile_definitions(veloro-update PRIVATE VELORO_UPDATE_HELPER="${VELORO_UPDATE_HELPER}")

install(TARGETS veloro veloro-encipher Update RUNTIME DESTINATION ${VELORO_INSTALL_FOLDER})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/veloro-update-helper DESTINATION ${VELORO_INSTALL_FOLDER})
# data/ is the program folder's files as shipped, the same on every architecture: they live in
# /usr/share/veloro, and the program folder, where the program looks for them, links to them.
# Config.ini among them is the settings a user starts with, copied to the user's configuration
# folder on first use: the program's template, not the administrator's, so not in /etc.
# Service.ini is the administrator's: /etc/veloro/Service.ini, linked from the program folder.
set(VELORO_DATA_FOLDER /usr/share/veloro)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VELORO_DATA_FOLDER} PATTERN Service.ini EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/data/Service.ini DESTINATION /etc/veloro)
set(links ${CMAKE_BINARY_DIR}/packaging/links)
file(REMOVE_RECURSE ${links})
file(MAKE_DIRECTORY ${links})
file(GLOB data_entries RELATIVE ${CMAKE_SOURCE_DIR}/data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
foreach(entry IN LISTS data_entries)
  if(entry STREQUAL "Service.ini")
    file(CREATE_LINK /etc/veloro/Service.ini ${links}/${entry} SYMBOLIC)
  else()
    file(CREATE_LINK ${VELORO_DATA_FOLDER}/${entry} ${links}/${entry} SYMBOLIC)
  endif()
  install(FILES ${links}/${entry} DESTINATION ${VELORO_INSTALL_FOLDER})
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/example.veloro.Shell.desktop DESTINATION share/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/ DESTINATION share/icons)
configure_file(${CMAKE_SOURCE_DIR}/packaging/example.veloro.Shell.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/example.veloro.Shell.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/example.veloro.Shell.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/example.veloro.Shell.update.policy DESTINATION share/polkit-1/actions)

set(VELORO_REPOSITORY "" CACHE STRING "Address of the apt repository the package takes its updates from")
set(VELORO_REPOSITORY_KEY "" CACHE FILEPATH "The repository's public signing key, exported from gpg (binary or armoured)")
set(VELORO_REPOSITORY_SUITE stable CACHE STRING "The repository's suite")
if(VELORO_REPOSITORY)
  if(NOT EXISTS "${VELORO_REPOSITORY_KEY}")
    message(FATAL_ERROR "VELORO_REPOSITORY needs VELORO_REPOSITORY_KEY, the repository's key file")
  endif()
  # A keyring apt reads needs no armour; gpg --dearmor would need a home, so the key is taken
  # as exported and named for its form.
  file(READ "${VELORO_REPOSITORY_KEY}" key_start LIMIT 5)
  if(key_start STREQUAL "-----")
    set(keyring veloro-archive-keyring.asc)
  else()
    set(keyring veloro-archive-keyring.gpg)
  endif()
  configure_file("${VELORO_REPOSITORY_KEY}" ${CMAKE_BINARY_DIR}/packaging/${keyring} COPYONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/veloro.sources.in ${CMAKE_BINARY_DIR}/packaging/veloro.sources @ONLY)
  # Both are conffiles: a removal keeps the entry together with its key, so that apt is never
  # left with a source whose key is gone, and a purge takes both.
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${keyring} DESTINATION /etc/apt/keyrings)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/veloro.sources DESTINATION /etc/apt/sources.list.d)
else()
  file(REMOVE ${CMAKE_BINARY_DIR}/packaging/veloro.sources)
endif()

# A fault report of the package (reportbug veloro) goes to the service, with what the script adds.
configure_file(${CMAKE_SOURCE_DIR}/packaging/bug/script.in ${CMAKE_BINARY_DIR}/packaging/bug/script @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/bug/control DESTINATION share/bug/veloro)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/bug/script DESTINATION share/bug/veloro)
