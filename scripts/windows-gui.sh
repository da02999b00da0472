#!/usr/bin/env bash
# Builds the whole editor, and vandrel-pilot, as Windows programs with Debian's mingw-w64: Qt and
# libjpeg are cross-built once from Debian's own sources into ~/.cache/vandrel (about 30 minutes
# on 2 cores the first time), then the programs, then a folder that runs as it is on Windows
# (the programs, the DLLs they need, platforms/, styles/, the licences) and a ZIP of it.
# The last line printed is that folder's path. With "test", under Wine on Xvfb, the widget tests
# then run, and the real-display stories on vandrel.exe: load a pilot with the Windows file dialog
# or from the command line, change a value with the keyboard, save, exit.
#   bash scripts/windows-gui.sh [test]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-build}

source scripts/lib/packages.sh
source scripts/lib/mingw-deps.sh
install_missing cmake ninja-build g++-mingw-w64-x86-64-posix googletest qt6-base-dev-tools
build_mingw_jpeg
build_mingw_qt

build=build-windows-gui
stage_mingw_headers "$build/staging"
cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-dlls.cmake -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$MINGW_QT;$MINGW_JPEG;$PWD/$build/staging" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DVANDREL_GTEST_SOURCE=/usr/src/googletest >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null

folder=$PWD/$build/vandrel-1.0-windows-x64
rm -rf "$folder"
cmake --install "$build" --prefix "$folder" >/dev/null
(cd "$build" && cpack -G ZIP >/dev/null)

if [[ $mode == test ]]; then
    install_missing wine64 fonts-wine xvfb xauth xdotool
    source scripts/lib/wine.sh
    make_wine_prefix fonts
    # The widget tests, with Qt's headless platform; Wine itself still needs an X server.
    (cd "$build" && "${as_user[@]}" WINEPREFIX="$WINEPREFIX" xvfb-run -a \
        -s "-screen 0 1024x768x24 -nolisten tcp" "$wine" vandrel_app_tests.exe)
    "${as_user[@]}" WINEPREFIX="$WINEPREFIX" LC_ALL=C.UTF-8 \
        bash tests/e2e/real_display.sh "$wine" "$folder/vandrel.exe"
fi
echo "$folder"
