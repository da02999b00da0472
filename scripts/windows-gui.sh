#!/usr/bin/env bash
# Builds the whole editor, and vandrel-pilot, as Windows programs with Debian's mingw-w64: Qt and
# libjpeg are cross-built once from Debian's own sources into ~/.cache/vandrel (about 30 minutes
# on 2 cores the first time), then the programs, then a folder that runs as it is on Windows
# (the programs, the DLLs they need, platforms/, styles/, the licences) and a ZIP of it.
# The last line printed is that folder's path. With "test", the real-display story then runs on
# vandrel.exe under Wine, on Xvfb: start with a pilot, change its rank with the keyboard, save, exit.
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
cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-dlls.cmake -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$MINGW_QT;$MINGW_JPEG" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DVANDREL_GTEST_SOURCE=/usr/src/googletest >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null

folder=$PWD/$build/vandrel-1.0-windows-x64
rm -rf "$folder"
cmake --install "$build" --prefix "$folder" >/dev/null
(cd "$build" && cpack -G ZIP >/dev/null)

if [[ $mode == test ]]; then
    install_missing wine64 xvfb xdotool
    export WINEPREFIX WINEDEBUG=-all
    WINEPREFIX=$(mktemp -d)
    wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
    trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
    # As an ordinary user, as players run it: root would write to read-only files.
    as_user=(env)
    if [[ $(id -u) -eq 0 ]]; then
        chown nobody:nogroup "$WINEPREFIX"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$WINEPREFIX")
    fi
    "${as_user[@]}" WINEPREFIX="$WINEPREFIX" LC_ALL=C.UTF-8 \
        bash tests/e2e/real_display.sh --only argument "$wine" "$folder/vandrel.exe"
fi
echo "$folder"
