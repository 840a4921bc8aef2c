# Installing and packaging the programs as Debian packages (scripts/package runs CPack): "wexo"
# with the program, the local backend and what a desktop needs of them, and "wexo-web-view" with
# the in-app web view's browser, which pulls in the web engine; wexo only recommends it, since
# pages open in the browser without it.
# Installing builds nothing by itself: scripts/package builds the programs it packs, so a package
# never waits for the tests and benchmarks to build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(GNUInstallDirs)

set(WEXO_PACKAGE_MAINTAINER "Wexo developers <developers@wexo.invalid>"
    CACHE STRING "Maintainer named in the Debian packages")
set(WEXO_APP_ID invalid.wexo.Wexo)
set(WEXO_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)

install(TARGETS wexo wexo-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT main)
# The in-app web view's browser is no command of its own: the program looks for it in
# libexec/wexo.
if(TARGET wexo-web-view)
  install(TARGETS wexo-web-view RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/wexo COMPONENT web)
endif()

# The installed entry starts the program from the path, and names the themed icon.
set(WEXO_DESKTOP_EXEC wexo)
configure_file(${CMAKE_SOURCE_DIR}/app/wexo.desktop.in ${WEXO_PACKAGE_DIR}/wexo.desktop @ONLY)
install(FILES ${WEXO_PACKAGE_DIR}/wexo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT main)
configure_file(${CMAKE_SOURCE_DIR}/resources/wexo.metainfo.xml
               ${WEXO_PACKAGE_DIR}/${WEXO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${WEXO_PACKAGE_DIR}/${WEXO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT main)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/wexo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT main)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/wexo.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT main)
endforeach()

# Each program's manual page is made from its own --help, which answers without a display.
find_program(WEXO_HELP2MAN help2man)
if(WEXO_HELP2MAN)
  foreach(program wexo wexo-server)
    set(page ${WEXO_PACKAGE_DIR}/${program}.1)
    if(program STREQUAL "wexo")
      set(about "plan tasks, goals and notes on one board")
      # Its environment, files and exit codes, which --help leaves out.
      set(include "--include=${CMAKE_SOURCE_DIR}/resources/package/wexo.h2m")
    else()
      set(about "the local backend of the Wexo planner")
      set(include "")
    endif()
    install(CODE "
      execute_process(
        COMMAND ${WEXO_HELP2MAN} --no-info --no-discard-stderr --section=1
                \"--name=${about}\" ${include} --output=${page} $<TARGET_FILE:${program}>
        RESULT_VARIABLE made)
      if(NOT made EQUAL 0)
        message(FATAL_ERROR \"help2man could not make the manual page of ${program}\")
      endif()
      execute_process(COMMAND gzip -9nf ${page})"
      COMPONENT main)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT main)
  endforeach()
endif()

# The fonts are built into the program; their licences travel with it.
file(GLOB WEXO_FONT_LICENCES ${CMAKE_SOURCE_DIR}/resources/fonts/*-LICENSE.txt)
install(FILES ${WEXO_FONT_LICENCES} ${CMAKE_SOURCE_DIR}/resources/fonts/VERSIONS
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wexo/fonts COMPONENT main)

# Every package carries the copyright file and its changelog, as Debian's policy asks (a
# version without a Debian revision makes a native package, whose changelog is changelog.gz).
configure_file(${CMAKE_SOURCE_DIR}/resources/package/changelog ${WEXO_PACKAGE_DIR}/changelog
               @ONLY)
install(CODE "execute_process(COMMAND gzip -9nkf ${WEXO_PACKAGE_DIR}/changelog)"
        COMPONENT main)
set(WEXO_DOC_PACKAGES wexo)
if(TARGET wexo-web-view)
  list(APPEND WEXO_DOC_PACKAGES wexo-web-view)
endif()
foreach(name IN LISTS WEXO_DOC_PACKAGES)
  if(name STREQUAL "wexo")
    set(part main)
  else()
    set(part web)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/resources/package/copyright ${WEXO_PACKAGE_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${name} COMPONENT ${part})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL main)
if(TARGET wexo-web-view)
  list(APPEND CPACK_COMPONENTS_ALL web)
endif()
set(CPACK_PACKAGE_NAME wexo)
set(CPACK_PACKAGE_VENDOR "Wexo")
set(CPACK_PACKAGE_CONTACT "${WEXO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY wexo)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://wexo.invalid")
# The shared libraries the programs link are found by dpkg-shlibdeps; what Qt loads at run time
# (the SQLite driver, the desktop's platform themes) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_MAIN_PACKAGE_NAME wexo)
set(CPACK_DEBIAN_MAIN_PACKAGE_SECTION utils)
# Libraries opened on their first use, which the library scan cannot see: libical when calendar
# data is read, GMime when mail is, libxml2 when HTML mail is, libcurl when mail goes out or a
# calendar is read, and libssl3's libcrypto when a legacy password is read.
set(CPACK_DEBIAN_MAIN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, qt6-qpa-plugins, libical3, libgmime-3.0-0, libxml2, libcurl4, libssl3")
# qt6-wayland lets the program open its window on a Wayland display that has no X11 beside it.
set(CPACK_DEBIAN_MAIN_PACKAGE_RECOMMENDS "wexo-web-view, xdg-utils, qt6-wayland")
set(CPACK_COMPONENT_MAIN_DESCRIPTION
    "planner for tasks, goals and notes on one board
A desktop planner for one person: tasks, goals, notes, links and files as
nested nodes on a board, ranked by urgency and fitted into the working day
beside calendar meetings. It ships its own local backend (wexo-server), so
it runs with no setup.")

set(CPACK_DEBIAN_WEB_PACKAGE_NAME wexo-web-view)
set(CPACK_DEBIAN_WEB_PACKAGE_SECTION web)
set(CPACK_DEBIAN_WEB_PACKAGE_DEPENDS "wexo (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_WEB_DESCRIPTION
    "in-app web view of the Wexo planner
Shows the feedback board and other web pages inside the Wexo planner's own
dialog. It pulls in the web engine; without it, Wexo opens those pages in
the browser.")
include(CPack)
