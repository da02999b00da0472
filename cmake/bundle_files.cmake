# The portable bundle's files that are no program: the desktop entry, the icons, the bash
# completion and the manual pages under share/, and install.sh, the README and the licence at the
# top. linux_bundle.cmake includes it; the tests of install.sh lay out a folder with it alone:
#   cmake -DTOP=<folder> -DSOURCE_DIR=<dir> -DBINARY_DIR=<dir> -P bundle_files.cmake
# BINARY_DIR/dist holds the manual pages the build made.
foreach(var TOP SOURCE_DIR BINARY_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "bundle_files.cmake: ${var} is not set")
  endif()
endforeach()

set(dist ${SOURCE_DIR}/dist/linux)
file(COPY ${dist}/io.github.vandrel.Vandrel.desktop DESTINATION ${TOP}/share/applications)
file(COPY ${SOURCE_DIR}/resources/icons/hicolor DESTINATION ${TOP}/share/icons)
file(MAKE_DIRECTORY ${TOP}/share/bash-completion/completions)
file(COPY_FILE ${dist}/vandrel-pilot.bash-completion
               ${TOP}/share/bash-completion/completions/vandrel-pilot)
file(COPY ${BINARY_DIR}/dist/vandrel.1.gz ${BINARY_DIR}/dist/vandrel-pilot.1.gz
     DESTINATION ${TOP}/share/man/man1)
file(COPY ${dist}/bundle/install.sh DESTINATION ${TOP}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
file(COPY ${dist}/bundle/README ${SOURCE_DIR}/LICENSE DESTINATION ${TOP})
