# How Taruvo is installed on a Linux machine.
#
# The Debian package: `cmake --build <build> --target package` makes
# taruvo_<version>_<arch>.deb with the program in /usr/lib/taruvo (beside the
# files it reads from its own folder), /usr/bin/taruvo linking to it, its
# desktop entry (which also registers it as a mailto: handler) and its icon.
# Its dependencies are the packages of the libraries it links (found by
# dpkg-shlibdeps) and the ones it needs at run time without linking them.
# Beside them it carries what Debian asks of every package: its copyright
# file, its changelog and a manual page (resources/package/).
#
# The self-extracting installer: `--target taruvo_installer` packs the same
# files behind the taruvo-setup program (taruvo-pack) as TaruvoSetup.

set(TARUVO_DEBIAN_RELEASE 1)

set(TARUVO_PACKAGE_FILES
  ${CMAKE_SOURCE_DIR}/resources/TARUVO.HTM
  ${CMAKE_SOURCE_DIR}/resources/taruvo.svg
  ${CMAKE_SOURCE_DIR}/resources/DefTypes.txt)

if(TARGET taruvo)
  # A relative link, so the package can be unpacked anywhere.
  set(link ${CMAKE_BINARY_DIR}/package/taruvo)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
  file(CREATE_LINK ../${TARUVO_PROGRAM_DIR}/taruvo ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION bin)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/taruvo.desktop DESTINATION share/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/taruvo.svg DESTINATION share/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/TARUVO.HTM DESTINATION share/doc/taruvo)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/package/copyright DESTINATION share/doc/taruvo)
  # The changelog and the manual page carry the version, and are installed
  # compressed as Debian keeps them (gzip -9n: no name or time inside, so
  # the same sources make the same package).
  set(TARUVO_DEBIAN_VERSION ${PROJECT_VERSION}-${TARUVO_DEBIAN_RELEASE})
  string(TIMESTAMP TARUVO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(packed ${CMAKE_BINARY_DIR}/package)
  configure_file(${CMAKE_SOURCE_DIR}/resources/package/changelog.in ${packed}/changelog.Debian @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/resources/package/taruvo.1 ${packed}/taruvo.1 @ONLY)
  foreach(file changelog.Debian taruvo.1)
    execute_process(COMMAND gzip -9n -c ${packed}/${file} OUTPUT_FILE ${packed}/${file}.gz
                    RESULT_VARIABLE gzipped)
    if(NOT gzipped EQUAL 0)
      message(FATAL_ERROR "gzip could not compress ${packed}/${file}")
    endif()
  endforeach()
  install(FILES ${packed}/changelog.Debian.gz DESTINATION share/doc/taruvo)
  install(FILES ${packed}/taruvo.1.gz DESTINATION share/man/man1)
endif()

if(TARGET taruvo AND TARGET taruvo-setup AND TARGET taruvo-pack)
  set(staged ${CMAKE_BINARY_DIR}/installer-files)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/TaruvoSetup
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${staged}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:taruvo> ${TARUVO_PACKAGE_FILES} ${staged}
    COMMAND taruvo-pack --version ${PROJECT_VERSION} $<TARGET_FILE:taruvo-setup> ${CMAKE_BINARY_DIR}/TaruvoSetup
            ${staged}
    DEPENDS taruvo taruvo-setup taruvo-pack ${TARUVO_PACKAGE_FILES}
    COMMENT "Packing TaruvoSetup")
  add_custom_target(taruvo_installer DEPENDS ${CMAKE_BINARY_DIR}/TaruvoSetup)
endif()

set(CPACK_GENERATOR DEB)
# The package's own revision of a version (2.10-1): a new package of the
# same program counts it up.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TARUVO_DEBIAN_RELEASE})
set(CPACK_PACKAGE_NAME taruvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Taruvo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese desktop mail client (POP3, SMTP, mailboxes on disk)")
set(CPACK_PACKAGE_DESCRIPTION "Taruvo receives mail by POP3, sorts it into mailboxes by rules, shows and
searches it, and sends mail written in its own editor by SMTP. Its user
interface is Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The project's own address, at the domain of its web pages.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Taruvo developers <developers@taruvo.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program uses without linking it: Qt's platform plugins (Qt loads
# them rather than linking them, so dpkg-shlibdeps cannot find them; on
# Debian 12 the X11 one the program starts with is part of libqt6gui6, and
# qt6-qpa-plugins, which libqt6gui6 only recommends, holds the others: as a
# dependency an installation without recommendations has the same plugins
# as one with them), xdg-open and xdg-mime for links and the mailto:
# handler, a font with Japanese glyphs; then Qt's Japanese texts and a
# keyring for the passwords, which it can do without.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, xdg-utils, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, gnome-keyring")
include(CPack)
