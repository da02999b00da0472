# Fails when a source file of the pilot-file core includes Qt: the core is shared with the
# command-line tool and built for Windows without Qt.
#   cmake -DCORE_DIR=src/core -P cmake/check_no_qt.cmake
file(GLOB sources ${CORE_DIR}/*.h ${CORE_DIR}/*.cpp ${CORE_DIR}/*.in)
set(found "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt)")
  if(lines)
    list(APPEND found "${source}: ${lines}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "The core includes Qt:\n${found}")
endif()
message(STATUS "The core includes no Qt (${CORE_DIR})")
