# Installs the editor the way Linux desktop programs are installed, and packages it as a .deb; on
# Windows, as a folder that runs as it is, packaged as a ZIP.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/install_windows.cmake)
  return()
endif()

include(GNUInstallDirs)

set(VANDREL_APP_ID io.github.vandrel.Vandrel)
set(dist ${PROJECT_SOURCE_DIR}/dist/linux)

configure_file(${dist}/${VANDREL_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/dist/${VANDREL_APP_ID}.metainfo.xml @ONLY)
foreach(page vandrel vandrel-pilot)
  configure_file(${dist}/${page}.1.in ${PROJECT_BINARY_DIR}/dist/${page}.1 @ONLY)
  # Debian ships manual pages compressed, without a time stamp.
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/dist/${page}.1.gz
                     COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/dist/${page}.1
                     DEPENDS ${PROJECT_BINARY_DIR}/dist/${page}.1)
endforeach()
configure_file(${dist}/changelog.in ${PROJECT_BINARY_DIR}/dist/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/dist/changelog.gz
                   COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/dist/changelog
                   DEPENDS ${PROJECT_BINARY_DIR}/dist/changelog)
add_custom_target(vandrel_dist ALL DEPENDS ${PROJECT_BINARY_DIR}/dist/vandrel.1.gz
                                           ${PROJECT_BINARY_DIR}/dist/vandrel-pilot.1.gz
                                           ${PROJECT_BINARY_DIR}/dist/changelog.gz)

install(TARGETS vandrel vandrel-pilot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${dist}/vandrel-pilot.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vandrel-pilot)
install(FILES ${dist}/${VANDREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/dist/${VANDREL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_BINARY_DIR}/dist/vandrel.1.gz ${PROJECT_BINARY_DIR}/dist/vandrel-pilot.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_BINARY_DIR}/dist/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vandrel)
set(CPACK_PACKAGE_VENDOR "The Vandrel developers")
set(CPACK_PACKAGE_CONTACT "The Vandrel developers <vandrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for X-Wing Alliance pilot files")
set(CPACK_PACKAGE_DESCRIPTION
    "Vandrel opens an X-Wing Alliance pilot file (.plt) and changes the pilot's\n"
    "name, rank, rating, Kalidor Crescent medal, current mission and mission\n"
    "skips used, writing only those bytes back into the file in place.\n"
    "vandrel-pilot does the same from the command line.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# "games" would claim that the package holds a game.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from the binary itself (dpkg-shlibdeps), not from a hand-kept list.
# Built with: build-essential cmake qt6-base-dev libgl-dev libjpeg-dev nlohmann-json3-dev
# libcli11-dev (and libgtest-dev for the tests); the two header-only ones add nothing to run.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
