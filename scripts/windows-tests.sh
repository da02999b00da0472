#!/usr/bin/env bash
# Cross-builds the Qt-free core (layout, codec, file layer, pilot reading and writing), its tests
# and the command-line tool vandrel-pilot.exe for 64-bit Windows with Debian's mingw-w64, and runs
# the tests and the tool under Wine. Installs what is missing first (as root, or with sudo).
#   bash scripts/windows-tests.sh
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/packages.sh
install_missing cmake g++-mingw-w64-x86-64-posix wine64 googletest

cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DVANDREL_GUI=OFF -DVANDREL_GTEST_SOURCE=/usr/src/googletest >/dev/null
cmake --build build-windows -j"$(nproc)"

# A Wine prefix of its own, made fresh and removed afterwards.
export WINEPREFIX
WINEPREFIX=$(mktemp -d)
# Debian's wine64 package keeps its loader out of the PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
export WINEDEBUG=-all
# Root writes to read-only files, and Wine would let a test do the same: run the tests as an
# ordinary user, as players do.
as_user=()
if [[ $(id -u) -eq 0 ]]; then
    chown nobody:nogroup "$WINEPREFIX"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$WINEPREFIX")
fi
"${as_user[@]}" "$wine" build-windows/tests/vandrel_core_tests.exe
"${as_user[@]}" bash tests/e2e/cli_wine.sh "$wine" build-windows/bin/vandrel-pilot.exe
