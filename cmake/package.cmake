# The Debian package, made by CPack's DEB generator from the install rules above
# (scripts/package.sh runs it): one description of what is installed serves
# `cmake --install` and the package alike, the package is built in the build
# tree without writing into the sources, and the dependencies come from the
# shared libraries through dpkg-shlibdeps.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ozmel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${OZMEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "mix a text and a background colour and copy the colour code")
# Lines of the description as the package shows them, each under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "A small colour tool for people who write colour values into web pages and"
    "program source. It shows a sample text in a text colour on a background"
    "colour in a small window; red, green and blue are set with three sliders or"
    "typed in decimal or hexadecimal, and any colour on the screen can be picked."
    "The colour is copied to the clipboard as a code string of the form chosen:"
    "prefix, letter case, zero filling, six or eight digits, quotes, RGB or BGR"
    "order, decimal, or a printf-style format."
    "The user interface is Japanese, or English where the desktop's language is."
    "Its settings, in the user's configuration folder, keep the recent colours"
    "in a section of their own.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The help item opens the manual with xdg-open; the windows name their fonts
# after IPA's Gothic, which Noto's CJK fonts stand in for. On Wayland the
# picker takes its picture through the screenshot portal of the desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-ipafont-gothic | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "xdg-desktop-portal, xdg-desktop-portal-gnome | xdg-desktop-portal-kde | xdg-desktop-portal-wlr")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# scripts/package.sh names packaging/strip.sh as the strip command.
set(CPACK_STRIP_FILES ON)
# Every rule's component goes into the one package.
set(CPACK_DEB_COMPONENT_INSTALL OFF)

include(CPack)
