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

# The portable bundle for the other desktop Linuxes: cmake --build build --target linux-bundle
# (linux_bundle.cmake says what it carries). It carries Qt's X11 platform plugin and its GL
# parts, whose CMake packages Debian's Qt keeps beside Qt6Gui's own.
set(vandrel_bundle_plugins QXcbIntegrationPlugin QXcbGlxIntegrationPlugin QXcbEglIntegrationPlugin)
foreach(plugin IN LISTS vandrel_bundle_plugins)
  find_package(Qt6${plugin} CONFIG REQUIRED HINTS ${Qt6Gui_DIR})
endforeach()
list(TRANSFORM vandrel_bundle_plugins REPLACE "(.+)" "$<TARGET_FILE:Qt6::\\1>")
list(JOIN vandrel_bundle_plugins "$<SEMICOLON>" vandrel_bundle_plugins)
set(VANDREL_BUNDLE_NAME vandrel-${PROJECT_VERSION})
set(VANDREL_BUNDLE ${PROJECT_BINARY_DIR}/${VANDREL_BUNDLE_NAME}-linux-x86_64.tar.gz)
add_custom_target(linux-bundle
    COMMAND ${CMAKE_COMMAND} -DNAME=${VANDREL_BUNDLE_NAME} -DOUTPUT=${VANDREL_BUNDLE}
            -DSTAGE=${PROJECT_BINARY_DIR}/linux-bundle -DEDITOR=$<TARGET_FILE:vandrel>
            -DTOOL=$<TARGET_FILE:vandrel-pilot>
            "-DPLUGINS=${vandrel_bundle_plugins}"
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${PROJECT_BINARY_DIR}
            -DSTRIP=${CMAKE_STRIP}
            -P ${CMAKE_CURRENT_LIST_DIR}/linux_bundle.cmake
    DEPENDS vandrel vandrel-pilot vandrel_dist
    BYPRODUCTS ${VANDREL_BUNDLE}
    COMMENT "Making ${VANDREL_BUNDLE_NAME}-linux-x86_64.tar.gz"
    VERBATIM)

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
# Built with: build-essential cmake qt6-base-dev libgl-dev libjpeg-dev nlohmann-json3-dev (and
# libgtest-dev and librapidcheck-dev for the tests); the header-only one adds nothing to run.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
