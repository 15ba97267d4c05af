# Installs the clock like any desktop program (menu entry, icons, AppStream metadata) and
# describes its Debian package: `cmake --install build`, `cd build && cpack -G DEB`.

set(TAVRIX_APP_ID "io.github.tavrix.Tavrix" CACHE STRING "Reverse-DNS name of the desktop entry and the AppStream component")
set(TAVRIX_MAINTAINER "The Tavrix developers <tavrix@example.org>" CACHE STRING "Maintainer field of the Debian package")

configure_file(${CMAKE_SOURCE_DIR}/data/tavrix.desktop.in ${CMAKE_BINARY_DIR}/data/${TAVRIX_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/tavrix.metainfo.xml.in ${CMAKE_BINARY_DIR}/data/${TAVRIX_APP_ID}.metainfo.xml @ONLY)

install(FILES ${CMAKE_BINARY_DIR}/data/${TAVRIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/data/${TAVRIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The bitmaps are the SVG drawn by rsvg-convert (librsvg2-bin) at each size, kept in the tree
# so that building needs no SVG renderer.
foreach(side 16 32 48)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/tavrix-${side}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps RENAME tavrix.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/tavrix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME tavrix)
set(CPACK_PACKAGE_VENDOR "The Tavrix developers")
set(CPACK_PACKAGE_CONTACT "${TAVRIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "large layered desktop clock with an alarm")
set(CPACK_PACKAGE_DESCRIPTION "Tavrix stays on top of the other windows and shows the time, and on request the date, in very large digits with a volume and a shadow, in the fonts and colours you pick. Its alarm beeps, shows a message and/or opens a file at a time of day.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links come from dpkg-shlibdeps (Qt 6 widgets, libcanberra); the rest it
# needs at run time: the X11 platform plugin, the bell's sound, the shell's opener, the
# metric-compatible fonts its design names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, sound-theme-freedesktop, xdg-utils, fonts-liberation")
include(CPack)
