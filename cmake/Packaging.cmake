# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the clock like any desktop program (menu entry, icons, AppStream metadata, manual
# page, copyright and changelog) and describes its Debian package: `cmake --install build`,
# `cd build && cpack -G DEB`.

set(TAVRIX_APP_ID "io.github.tavrix.Tavrix" CACHE STRING "Reverse-DNS name of the desktop entry and the AppStream component")
set(TAVRIX_MAINTAINER "The Tavrix developers <tavrix@example.org>" CACHE STRING "Maintainer field of the Debian package")
set(TAVRIX_HOMEPAGE "https://github.com/tavrix/tavrix" CACHE STRING "Home page named by the AppStream metadata, the manual page and the package")

# The changelog kept in packaging/debian/ is the one record of releases: the date of its newest
# entry dates the manual page and the AppStream release.
set(TAVRIX_CHANGELOG ${CMAKE_SOURCE_DIR}/packaging/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVRIX_CHANGELOG})
file(STRINGS ${TAVRIX_CHANGELOG} trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "${TAVRIX_CHANGELOG}: no date in the newest entry's trailer line")
endif()
math(EXPR day "${CMAKE_MATCH_1}")
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
math(EXPR month "${month} + 1")
foreach(part month day)
  if(${part} LESS 10)
    set(${part} "0${${part}}")
  endif()
endforeach()
set(TAVRIX_RELEASE_DATE "${year}-${month}-${day}")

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

# The manual page and the changelog are installed compressed with gzip -9n (no name, no time
# stamp), as Debian's policy asks, so the package is the same from one build to the next.
find_program(GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/docs/tavrix.1.in ${CMAKE_BINARY_DIR}/docs/tavrix.1 @ONLY)
configure_file(${TAVRIX_CHANGELOG} ${CMAKE_BINARY_DIR}/packaging/changelog COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
foreach(page docs/tavrix.1 packaging/changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}.gz
    COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/${page}
    DEPENDS ${CMAKE_BINARY_DIR}/${page} VERBATIM)
endforeach()
add_custom_target(tavrix_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/docs/tavrix.1.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/docs/tavrix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrix)

set(CPACK_PACKAGE_NAME tavrix)
set(CPACK_PACKAGE_VENDOR "The Tavrix developers")
set(CPACK_PACKAGE_CONTACT "${TAVRIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "large layered desktop clock with an alarm")
# Debian shows the description in 80 columns: the lines are broken here, each at most 79
# characters, as the control file indents them by one.
set(CPACK_PACKAGE_DESCRIPTION "Tavrix stays on top of the other windows and shows the time, and on request
the date, in very large digits with a volume and a shadow, in the fonts and
colours you pick. Its alarm beeps, shows a message and/or opens a file or
program at a time of day, with an icon in the notification area while it is
armed. The look is kept in a settings file in the folder it was started from.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAVRIX_HOMEPAGE}")
# The package carries the program without its debug information.
set(CPACK_STRIP_FILES ON)
# The libraries it links come from dpkg-shlibdeps (Qt 6 widgets); the rest it needs at run
# time: the X11 and Wayland platform plugins (a Wayland session without an X server has only
# the latter), the sound library it loads with the first bell and the bell's sound, the
# shell's opener, the metric-compatible fonts its design names, Qt's own translations of its
# dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, libcanberra0, sound-theme-freedesktop, xdg-utils, fonts-liberation, qt6-translations-l10n")
include(CPack)
