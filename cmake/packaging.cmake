# The Debian package (cpack -G DEB, see scripts/package): the program folder under /opt/veloro,
# the launcher and its icon, the dependencies computed from the binaries. The demo service, the
# operators' tools and the tests are not installed. Built with a repository (VELORO_REPOSITORY,
# VELORO_REPOSITORY_KEY: scripts/package --repository --key), the package also installs that
# repository's apt source and its signing key, so that the system's updates and the updater
# bring new versions.

set(VELORO_INSTALL_FOLDER /opt/veloro)

install(TARGETS veloro veloro-encipher Update RUNTIME DESTINATION ${VELORO_INSTALL_FOLDER})
# data/ is the program folder's files as shipped, Config.ini among them: the settings a user
# starts with, copied to the user's configuration folder on first use.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VELORO_INSTALL_FOLDER})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/veloro.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/veloro.png DESTINATION share/icons/hicolor/64x64/apps)
# "veloro" on the PATH; the program still finds its folder through its own executable.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ${VELORO_INSTALL_FOLDER}/veloro ${CMAKE_BINARY_DIR}/packaging/veloro SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/veloro DESTINATION bin)

set(VELORO_REPOSITORY "" CACHE STRING "Address of the apt repository the package takes its updates from")
set(VELORO_REPOSITORY_KEY "" CACHE FILEPATH "The repository's signing key, exported from gpg (binary or armoured)")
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
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${keyring} DESTINATION share/keyrings)
  # /etc is not under the package's /usr prefix.
  install(FILES ${CMAKE_BINARY_DIR}/packaging/veloro.sources DESTINATION /etc/apt/sources.list.d)
  # Not a conffile: a removal takes the entry away with its key, so that apt is never left
  # with a source whose key is gone.
else()
  file(REMOVE ${CMAKE_BINARY_DIR}/packaging/veloro.sources)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veloro)
set(CPACK_PACKAGE_VENDOR "Veloro")
set(CPACK_PACKAGE_CONTACT "Veloro desktop shell team <shell@veloro.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop shell of the Veloro online video service")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A skinned desktop window that shows the service's films, live television and
application centre in an embedded browser, with its tray icon, advertising windows
and Settings, steered by the service's web server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found from the binaries: the link opener, and what the updater upgrades through as a user.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, packagekit | pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
