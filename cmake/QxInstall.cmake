# Installation and the Debian package: what a Linux desktop expects of a
# program, from the files in platform/linux/ and the icon drawn at build time.
#
#   cmake --install <build> [--prefix <dir>]     (CMAKE_INSTALL_PREFIX)
#   cpack --config <build>/CPackConfig.cmake      (a .deb in the current folder)
#
# Two clones of one commit make the same package, byte for byte, in any folders
# and under any umask: its times are the commit's (below), no compile names the
# clone's folder (the file prefix maps of the top CMakeLists.txt), and every
# mode in it is set (cmake/QxPackageModes.cmake).
#
# bin/quorix, bin/quorix-sim (the demonstration device), the desktop entry,
# the icon theme's icons, the AppStream metainfo, the two man pages (gzipped),
# the copyright file and the package's changelog in share/doc/quorix, and the
# udev rule in the vendor rules folder lib/udev/rules.d (under the prefix: udev
# reads /usr/lib/udev/rules.d and /usr/local/lib/udev/rules.d).
include(GNUInstallDirs)

set(QX_LINUX_DIR ${CMAKE_SOURCE_DIR}/platform/linux)
set(QX_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING "Where the udev rule goes, relative to the prefix")
set(QX_UDEV_RULE 70-quorix.rules)
# Who answers for the package: its control file, changelog and copyright file.
set(QX_MAINTAINER "Quorix developers <maintainers@quorix.invalid>")
set(QX_DEB_RELEASE 1)
set(QX_DEB_VERSION ${PROJECT_VERSION}-${QX_DEB_RELEASE})

# qx_gzip(<file>): <file>.gz beside it, as Debian ships documentation: the
# best compression, no name and no time in it, so the same input gives the
# same bytes. Rewritten only when it changes.
function(qx_gzip file)
  execute_process(COMMAND gzip -9n -c ${file} OUTPUT_FILE ${file}.gz.new COMMAND_ERROR_IS_FATAL ANY)
  file(COPY_FILE ${file}.gz.new ${file}.gz ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.gz.new)
endfunction()

# The version goes into the metainfo's release, the man pages' footers and the
# changelog; the program's man page names the rule where the package puts it.
set(UDEV_RULES_PATH /usr/${QX_UDEV_RULES_DIR}/${QX_UDEV_RULE})
configure_file(${QX_LINUX_DIR}/${QX_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/linux/${QX_APP_ID}.metainfo.xml @ONLY)
configure_file(${QX_LINUX_DIR}/quorix.1.in ${CMAKE_BINARY_DIR}/linux/quorix.1 @ONLY)
configure_file(${QX_LINUX_DIR}/quorix-sim.1.in ${CMAKE_BINARY_DIR}/linux/quorix-sim.1 @ONLY)
configure_file(${QX_LINUX_DIR}/deb/changelog.in ${CMAKE_BINARY_DIR}/linux/changelog.Debian @ONLY)
configure_file(${QX_LINUX_DIR}/deb/copyright.in ${CMAKE_BINARY_DIR}/linux/copyright @ONLY)
foreach(file quorix.1 quorix-sim.1 changelog.Debian)
  qx_gzip(${CMAKE_BINARY_DIR}/linux/${file})
endforeach()
set(QX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorix)

# The folders an install creates: 0755, not what the umask leaves (files and
# programs get 0644 and 0755 from install() itself). mkdir still takes the
# umask away, so the package sets its folders once more before it packs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS quorix quorix-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compilers' version notes,
# as Debian's own strip step does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program quorix quorix-sim)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES ${QX_LINUX_DIR}/${QX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${QX_ICON_THEME_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/linux/${QX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/linux/quorix.1.gz ${CMAKE_BINARY_DIR}/linux/quorix-sim.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/linux/copyright ${CMAKE_BINARY_DIR}/linux/changelog.Debian.gz
        DESTINATION ${QX_DOC_DIR})
install(FILES ${QX_LINUX_DIR}/${QX_UDEV_RULE} DESTINATION ${QX_UDEV_RULES_DIR})
# What lintian is told to accept, each with its reason in the file.
install(FILES ${QX_LINUX_DIR}/deb/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quorix)

# The Debian package. Its library dependencies come from dpkg-shlibdeps; the
# ping the WiFi road runs, the fonts the art and the texts are drawn in, and
# Qt's own translations (the file dialogs' texts in Chinese) are named here, as
# nothing links them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${QX_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QX_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "iputils-ping, fonts-liberation2, fonts-wqy-zenhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tuning program of an 8-output car-audio signal processor")
# The long description only: CPack writes the summary as its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorix sets up an 8-output digital signal processor for car audio over USB
HID or over its Wi-Fi module: a 31-band equaliser, crossovers, level, phase,
delay, mix and limiter per output, speaker roles and grouped outputs, presets
in the device and in PC files, and firmware updates, in English and Chinese.
.
The package installs a udev rule that lets the user at the seat open the
device without root, and quorix-sim, a demonstration device to try the
program without hardware.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${QX_LINUX_DIR}/deb/postinst ${QX_LINUX_DIR}/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Its time: SOURCE_DATE_EPOCH, or the last commit's (cmake/QxPackageTime.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/QxPackageTime.cmake)
# Its modes: every folder and file, and the archive's members, whatever the
# umask (cmake/QxPackageModes.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/QxPackageModes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/QxPackageModes.cmake)
set(CPACK_QX_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(CPack)
