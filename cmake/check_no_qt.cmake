# Fails when a source file in SOURCE_DIR, or in a folder below it, includes Qt: the pilot-file
# core and the command-line tool are built for Windows, and run anywhere, without Qt.
#   cmake -DSOURCE_DIR=src/core -P cmake/check_no_qt.cmake
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.in)
set(found "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt)")
  if(lines)
    list(APPEND found "${source}: ${lines}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "Qt is included:\n${found}")
endif()
message(STATUS "No Qt included (${SOURCE_DIR})")
