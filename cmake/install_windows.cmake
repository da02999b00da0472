# The Windows folder: the two programs, the Qt DLLs and plug-ins they load, the compiler's run-time
# DLLs, and the licences; CPack zips it as vandrel-<version>-windows-x64.zip.
install(TARGETS vandrel vandrel-pilot RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
if(TARGET Qt6::QWindowsVistaStylePlugin)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
endif()

# The run-time DLLs of the posix-threads variant of the compiler, which built Qt too; the tests
# that run where they are built take them as well.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(gcc_dir ${libgcc} DIRECTORY)
find_file(winpthread_dll libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
set(VANDREL_COMPILER_DLLS ${gcc_dir}/libstdc++-6.dll ${gcc_dir}/libgcc_s_seh-1.dll
                          ${winpthread_dll})
install(FILES ${VANDREL_COMPILER_DLLS} DESTINATION .)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licences RENAME vandrel.txt)
foreach(licence IN ITEMS libqt6core6:qt gcc-mingw-w64-base:gcc-runtime
                         mingw-w64-common:mingw-w64-runtime libjpeg62-turbo:libjpeg-turbo)
  string(REPLACE ":" ";" pair ${licence})
  list(GET pair 0 package)
  list(GET pair 1 name)
  if(EXISTS /usr/share/doc/${package}/copyright)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION licences RENAME ${name}.txt)
  endif()
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vandrel)
set(CPACK_PACKAGE_FILE_NAME vandrel-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
