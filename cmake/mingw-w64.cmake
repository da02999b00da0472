# Cross-builds the Qt-free core, its tests and the command-line tool for 64-bit Windows with
# Debian's mingw-w64, each as one self-contained .exe: Wine then needs none of the compiler's DLLs.
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-dlls.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
