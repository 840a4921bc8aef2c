# Installing and packaging the two programs as a Debian package (scripts/package runs CPack).
# Installing builds nothing by itself: scripts/package builds the programs it packs, so a package
# never waits for the tests and benchmarks to build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(GNUInstallDirs)

install(TARGETS wexo wexo-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The in-app web view's browser, which the program looks for beside itself.
if(TARGET wexo-web-view)
  install(TARGETS wexo-web-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The installed entry starts the program from the path, and names the themed icon.
set(WEXO_DESKTOP_EXEC wexo)
configure_file(${CMAKE_SOURCE_DIR}/app/wexo.desktop.in
               ${CMAKE_BINARY_DIR}/package/wexo.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/wexo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/assets/logo_mark.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME wexo.png)

# The fonts are built into the program; their licences travel with it.
file(GLOB WEXO_FONT_LICENCES ${CMAKE_SOURCE_DIR}/resources/fonts/*-LICENSE.txt)
install(FILES ${WEXO_FONT_LICENCES} ${CMAKE_SOURCE_DIR}/resources/fonts/VERSIONS
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/fonts)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wexo)
set(CPACK_PACKAGE_VENDOR "Wexo")
set(CPACK_PACKAGE_CONTACT "Wexo developers <wexo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Planner for tasks, goals and notes on one board")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop planner for one person: tasks, goals, notes, links and files as nested nodes on a\n"
    "board, ranked by urgency and fitted into the working day beside calendar meetings. It ships\n"
    "its own local backend (wexo-server), so it runs with no setup.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY wexo)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://wexo.invalid")
# The shared libraries the programs link are found by dpkg-shlibdeps; what Qt loads at run time
# (the SQLite driver, the desktop's platform themes) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
