# The .deb: `make package`, or `cpack` in the build folder. Included by packaging/CMakeLists.txt.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT "${QUORVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "save the clipboard text to a dated file with one key press")
# Lines of at most 80 characters; CPack indents them for the control file.
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel takes the clipboard text and its source (a page address, a window
title) and appends them to a file named after a prefix and the date and time,
with one key press.

quorvel-grab copies the selection of the active window and starts Quorvel
with the window's title; bind it to a hotkey.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The browser host's Chromium manifest goes to /etc: stage with DESTDIR so that absolute
# destinations land in the package, never on the building machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/quorvel/)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# dpkg-shlibdeps finds the libraries the program and the sound module link. Listed here is only
# what it cannot see: Qt's Wayland platform plugin, loaded at run time (without it a Wayland
# session falls back to X11), Qt's own translations, and the tools quorvel-grab runs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdotool | wtype, xclip | wl-clipboard")
# notify-send, only for quorvel-grab --notify.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libnotify-bin")

# CPack adds ldconfig to postinst and postrm for any shared object below /usr/lib. The sound
# module is a private plugin in /usr/lib/quorvel, which ldconfig never looks at: naming the two
# scripts here switches that off, and since neither file exists, the package has none.
# The browser host's manifest in /etc is the administrator's to change: a conffile, so an
# upgrade never overwrites an edited one.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/deb-control/conffiles
     "/etc/chromium/native-messaging-hosts/org.example.quorvel.json\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_BINARY_DIR}/no-maintainer-script/postinst
    ${CMAKE_CURRENT_BINARY_DIR}/no-maintainer-script/postrm
    ${CMAKE_CURRENT_BINARY_DIR}/deb-control/conffiles)

include(CPack)
