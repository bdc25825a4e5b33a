# Install rules: the programs under bin/, the program folder under share/tagwacht (found by the
# programs from their own place: <prefix>/bin/.. -> <prefix>/share/tagwacht), and what the desktop,
# man and systemd need to find Tagwacht. Nothing of the build tree is compiled into the programs.
include(GNUInstallDirs)
# Installing and packaging take the programs as built; they never start a build of the whole tree
# (cpack runs inside the tests, beside other tests, on a tree already built).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TAGWACHT_PROGRAM_FOLDER ${CMAKE_INSTALL_DATADIR}/tagwacht)
set(TAGWACHT_LINUX_DIR ${TAGWACHT_RESOURCE_DIR}/linux)
# Debian wants the package's own name here, not the project's.
set(TAGWACHT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tagwacht)

# tagwacht-cli hands commands over to tagwacht-cli-full in its own folder, so both go to bin/.
install(TARGETS tagwacht tagwacht-cli tagwacht-cli-full RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${TAGWACHT_RESOURCE_DIR}/languages ${TAGWACHT_RESOURCE_DIR}/geschenktipps
    DESTINATION ${TAGWACHT_PROGRAM_FOLDER})
install(FILES ${TAGWACHT_RESOURCE_DIR}/notify.wav DESTINATION ${TAGWACHT_PROGRAM_FOLDER})
install(FILES ${TAGWACHT_RESOURCE_DIR}/icons/tagwacht.svg ${TAGWACHT_RESOURCE_DIR}/icons/tagwacht.png
    DESTINATION ${TAGWACHT_PROGRAM_FOLDER}/icons)
# The manual is written beside this; once it is there it is installed with the rest.
if(EXISTS ${TAGWACHT_RESOURCE_DIR}/manual)
    install(DIRECTORY ${TAGWACHT_RESOURCE_DIR}/manual DESTINATION ${TAGWACHT_PROGRAM_FOLDER})
endif()

install(FILES ${TAGWACHT_RESOURCE_DIR}/tagwacht.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAGWACHT_RESOURCE_DIR}/tagwacht-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME tagwacht.xml)
install(FILES ${TAGWACHT_RESOURCE_DIR}/icons/tagwacht.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The PNG sizes are rendered from the SVG by scripts/make-icons.sh.
install(DIRECTORY ${TAGWACHT_RESOURCE_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file(${TAGWACHT_LINUX_DIR}/tagwacht.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/generated/de.tagwacht.Tagwacht.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/generated/de.tagwacht.Tagwacht.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TAGWACHT_LINUX_DIR}/copyright DESTINATION ${TAGWACHT_DOC_DIR})

# The man pages, the service and the Debian changelog name paths under the prefix the files are
# installed to, which cpack sets only at install time: they are filled in then.
install(CODE "
    set(TAGWACHT_SOURCE_LINUX_DIR \"${TAGWACHT_LINUX_DIR}\")
    set(TAGWACHT_SOURCE_MAN_DIR \"${TAGWACHT_RESOURCE_DIR}/man\")
    set(TAGWACHT_STAGE_ROOT \"${PROJECT_BINARY_DIR}/install-stage\")
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    set(TAGWACHT_RELEASE_DATE \"${TAGWACHT_RELEASE_DATE}\")
    set(TAGWACHT_PACKAGE_CONTACT \"${TAGWACHT_PACKAGE_CONTACT}\")
    set(TAGWACHT_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(TAGWACHT_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    set(TAGWACHT_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
    set(TAGWACHT_DOCDIR \"${TAGWACHT_DOC_DIR}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TagwachtInstallGenerated.cmake)

# The Debian package: dependencies from the binaries (dpkg-shlibdeps) plus the plug-ins Qt loads
# at run time, which no binary names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tagwacht)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tagwacht team")
set(CPACK_PACKAGE_CONTACT ${TAGWACHT_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "birthday and anniversary reminder")
set(CPACK_PACKAGE_DESCRIPTION
    "Tagwacht keeps a list of people and yearly events, checks once a day what
is due, catches up reminders missed while the computer was off and reminds
through a window, a sound, speech, the keyboard lights, a desktop message
and e-mail.
.
tagwacht-cli works on the same list without a screen, and a systemd user
timer sends the reminder e-mails once a day on a computer without a desktop.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tagwacht.de")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# (Qt Multimedia's own plug-ins ship in libqt6multimedia6, which the binaries name.) Qt's own
# dialogs speak the program's language through qt6-translations-l10n; a Wayland session needs
# Qt's Wayland platform plug-in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, qt6-image-formats-plugins, qt6-speech-speechd-plugin | qt6-speech-flite-plugin, qt6-translations-l10n, qt6-wayland")
# The sound plays through GStreamer (wavparse and the PulseAudio sink are in -good); the manual
# and the web pages open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-good, speech-dispatcher, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES ON)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE TAGWACHT_DEB_ARCH
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(TAGWACHT_DEB_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TAGWACHT_DEB_ARCH})
    set(CPACK_DEBIAN_FILE_NAME tagwacht_${PROJECT_VERSION}_${TAGWACHT_DEB_ARCH}.deb)
endif()
include(CPack)
