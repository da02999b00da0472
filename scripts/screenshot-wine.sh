#!/usr/bin/env bash
# Makes docs/screenshot-wine.png for docs/windows.md: the Windows build of the editor under Wine,
# in a Wine desktop (which draws the Windows frame), with the sample pilot loaded. Needs
# `bash scripts/windows-gui.sh` and a Linux build (for build/samples/SAMPLE.plt) first, and Xvfb,
# xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=build-windows-gui/vandrel-1.0-windows-x64
work=$(mktemp -d)
source tests/e2e/x11.sh
require_tools Xvfb xdotool import
source scripts/lib/wine.sh
make_wine_prefix fonts
# The wine.sh trap would replace the X server's: one trap for both.
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true; rm -rf "$WINEPREFIX"; x11_cleanup' EXIT

start_xvfb
cp build/samples/SAMPLE.plt "$work/"
chmod -R a+rwX "$work"
start_app "${as_user[@]}" WINEPREFIX="$WINEPREFIX" DISPLAY="$DISPLAY" "$wine" explorer \
    /desktop=Vandrel,580x400 "$PWD/$folder/vandrel.exe" "$work/SAMPLE.plt"
keys "$(wait_window "^About Vandrel$")" Return
wait_window "^Vandrel - SAMPLE.plt$" >/dev/null
sleep 1
import -window "$(wait_window "^Vandrel - Wine desktop$")" docs/screenshot-wine.png
echo "wrote docs/screenshot-wine.png"
