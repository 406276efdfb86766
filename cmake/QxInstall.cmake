# Installation and the Debian package: what a Linux desktop expects of a
# program, from the files in platform/linux/ and the icon drawn at build time.
#
#   cmake --install <build> [--prefix <dir>]     (CMAKE_INSTALL_PREFIX)
#   cpack --config <build>/CPackConfig.cmake      (a .deb in the current folder)
#
# bin/quorix, bin/quorix-sim (the demonstration device), the desktop entry,
# the icon theme's icons, the AppStream metainfo, the man page, and the udev
# rule in the vendor rules folder lib/udev/rules.d (under the prefix: udev
# reads /usr/lib/udev/rules.d and /usr/local/lib/udev/rules.d).
include(GNUInstallDirs)

set(QX_LINUX_DIR ${CMAKE_SOURCE_DIR}/platform/linux)
set(QX_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING "Where the udev rule goes, relative to the prefix")
set(QX_UDEV_RULE 70-quorix.rules)

# The version goes into the metainfo's release and the man page's footer; the
# man page names the rule where the package puts it.
set(UDEV_RULES_PATH /usr/${QX_UDEV_RULES_DIR}/${QX_UDEV_RULE})
configure_file(${QX_LINUX_DIR}/${QX_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/linux/${QX_APP_ID}.metainfo.xml @ONLY)
configure_file(${QX_LINUX_DIR}/quorix.1.in ${CMAKE_BINARY_DIR}/linux/quorix.1 @ONLY)

install(TARGETS quorix quorix-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QX_LINUX_DIR}/${QX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${QX_ICON_THEME_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/linux/${QX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/linux/quorix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QX_LINUX_DIR}/${QX_UDEV_RULE} DESTINATION ${QX_UDEV_RULES_DIR})

# The Debian package. Its library dependencies come from dpkg-shlibdeps; the
# ping the WiFi road runs and the fonts the art and the texts are drawn in are
# named here, as nothing links them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Quorix developers")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "iputils-ping, fonts-liberation2, fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tuning program of an 8-output car-audio signal processor")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
Quorix sets up an 8-output digital signal processor for car audio over USB
HID or over its WiFi module: a 31-band equaliser, crossovers, level, phase,
delay, mix and limiter per output, speaker roles and linked outputs, presets
in the device and in PC files, and firmware updates, in English and Chinese.
.
The package installs a udev rule that lets the user at the seat open the
device without root, and quorix-sim, a demonstration device to try the
program without hardware.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${QX_LINUX_DIR}/deb/postinst ${QX_LINUX_DIR}/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
