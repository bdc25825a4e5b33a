# Runs at install time (cmake --install, cpack): fills in the files that name installed paths
# and installs them. CMAKE_INSTALL_PREFIX is the prefix the files will live under; DESTDIR, when
# set, is added by file(INSTALL).
set(TAGWACHT_BIN_DIR ${CMAKE_INSTALL_PREFIX}/${TAGWACHT_BINDIR})
set(TAGWACHT_DATA_ROOT ${CMAKE_INSTALL_PREFIX}/${TAGWACHT_DATADIR})
set(TAGWACHT_SYSTEMD_USER_DIR ${CMAKE_INSTALL_PREFIX}/lib/systemd/user)
# A folder of each destination's own: an install and a package may be made at the same time.
string(SHA1 run "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(TAGWACHT_STAGE_DIR ${TAGWACHT_STAGE_ROOT}/${run})
file(MAKE_DIRECTORY ${TAGWACHT_STAGE_DIR})

configure_file(${TAGWACHT_SOURCE_LINUX_DIR}/tagwacht-remind.service.in ${TAGWACHT_STAGE_DIR}/tagwacht-remind.service
    @ONLY)
file(INSTALL ${TAGWACHT_STAGE_DIR}/tagwacht-remind.service ${TAGWACHT_SOURCE_LINUX_DIR}/tagwacht-remind.timer
    DESTINATION ${TAGWACHT_SYSTEMD_USER_DIR})

# In the man pages a long prefix may break after each "/" (\\: marks where troff may break).
string(REPLACE "/" "/\\:" TAGWACHT_DATA_ROOT "${TAGWACHT_DATA_ROOT}")
string(REPLACE "/" "/\\:" TAGWACHT_SYSTEMD_USER_DIR "${TAGWACHT_SYSTEMD_USER_DIR}")
# Man pages go compressed, as Debian wants them; -n keeps the archive free of time stamps.
foreach(page tagwacht.1 tagwacht-cli.1)
    configure_file(${TAGWACHT_SOURCE_MAN_DIR}/${page}.in ${TAGWACHT_STAGE_DIR}/${page} @ONLY)
endforeach()
# tagwacht-cli-full runs the same commands: its page is tagwacht-cli's.
file(WRITE ${TAGWACHT_STAGE_DIR}/tagwacht-cli-full.1 ".so man1/tagwacht-cli.1\n")
set(pages)
foreach(page tagwacht.1 tagwacht-cli.1 tagwacht-cli-full.1)
    execute_process(COMMAND gzip -9nf ${TAGWACHT_STAGE_DIR}/${page} RESULT_VARIABLE gzip_status)
    if(NOT gzip_status EQUAL 0)
        message(FATAL_ERROR "gzip ${page} failed")
    endif()
    list(APPEND pages ${TAGWACHT_STAGE_DIR}/${page}.gz)
endforeach()
file(INSTALL ${pages} DESTINATION ${CMAKE_INSTALL_PREFIX}/${TAGWACHT_MANDIR}/man1)

# A native Debian package carries its changelog.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${TAGWACHT_STAGE_DIR}/changelog
    "tagwacht (${PROJECT_VERSION}) stable; urgency=medium\n\n"
    "  * Tagwacht ${PROJECT_VERSION}.\n\n"
    " -- ${TAGWACHT_PACKAGE_CONTACT}  ${changelog_date}\n")
execute_process(COMMAND gzip -9nf ${TAGWACHT_STAGE_DIR}/changelog)
file(INSTALL ${TAGWACHT_STAGE_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_PREFIX}/${TAGWACHT_DOCDIR})

file(REMOVE_RECURSE ${TAGWACHT_STAGE_DIR})
