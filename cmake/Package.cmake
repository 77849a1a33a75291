# How Taruvo is installed on a Linux machine.
#
# The Debian package: `cmake --build <build> --target package` makes
# taruvo_<version>_<arch>.deb with the program in /usr/lib/taruvo (beside the
# files it reads from its own folder), /usr/bin/taruvo linking to it, its
# desktop entry (which also registers it as a mailto: handler) and its icon.
# Its dependencies are the packages of the libraries it links (found by
# dpkg-shlibdeps) and the ones it needs at run time without linking them.
#
# The self-extracting installer: `--target taruvo_installer` packs the same
# files behind the taruvo-setup program (taruvo-pack) as TaruvoSetup.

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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Taruvo developers <taruvo@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program uses without linking it: xdg-open and xdg-mime for links
# and the mailto: handler, a font with Japanese glyphs; then Qt's Japanese
# texts and a keyring for the passwords, which it can do without.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, gnome-keyring")
include(CPack)
