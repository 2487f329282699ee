# The Debian package (cpack -G DEB, see scripts/package): the program folder under /opt/veloro,
# the launcher and its icon, the dependencies computed from the binaries. The demo service, the
# operators' tools and the tests are not installed.

set(VELORO_INSTALL_FOLDER /opt/veloro)

install(TARGETS veloro veloro-encipher RUNTIME DESTINATION ${VELORO_INSTALL_FOLDER})
# data/ is the program folder's files as shipped, Config.ini among them: the settings a user
# starts with, copied to the user's configuration folder on first use.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VELORO_INSTALL_FOLDER})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/veloro.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/veloro.png DESTINATION share/icons/hicolor/64x64/apps)
# "veloro" on the PATH; the program still finds its folder through its own executable.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ${VELORO_INSTALL_FOLDER}/veloro ${CMAKE_BINARY_DIR}/packaging/veloro SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/veloro DESTINATION bin)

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
# Not found from the binaries: the link opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
