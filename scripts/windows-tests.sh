#!/usr/bin/env bash
# Cross-builds the Qt-free core (layout, codec, file layer, pilot reading and writing), its tests
# and the command-line tool vandrel-pilot.exe for 64-bit Windows with Debian's mingw-w64, and runs
# the tests and the tool under Wine. Installs what is missing first (as root, or with sudo).
#   bash scripts/windows-tests.sh
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/packages.sh
install_missing cmake g++-mingw-w64-x86-64-posix wine64 googletest

source scripts/lib/mingw-deps.sh
stage_mingw_headers build-windows/staging
cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$PWD/build-windows/staging" \
    -DVANDREL_GUI=OFF -DVANDREL_GTEST_SOURCE=/usr/src/googletest >/dev/null
cmake --build build-windows -j"$(nproc)"

source scripts/lib/wine.sh
make_wine_prefix
"${as_user[@]}" "$wine" build-windows/tests/vandrel_core_tests.exe
"${as_user[@]}" bash tests/e2e/cli_wine.sh "$wine" build-windows/bin/vandrel-pilot.exe
