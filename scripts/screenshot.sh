#!/usr/bin/env bash
# Makes docs/screenshot.png for the README: the main window under Xvfb with the sample pilot loaded.
# Needs a build (build/bin/vandrel, build/samples/SAMPLE.plt), Xvfb, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
source tests/e2e/x11.sh
require_tools Xvfb xdotool import

start_xvfb
start_app build/bin/vandrel
keys "$(wait_window "^About Vandrel$")" Return
menu "$(wait_window "^Vandrel$")" f l
dialog=$(wait_window "^Load pilot$")
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$PWD/build/samples/SAMPLE.plt"
keys "$dialog" Return
main=$(wait_window "^Vandrel - SAMPLE.plt$")
sleep 0.5
import -window "$main" docs/screenshot.png
menu "$main" f x
wait_app_exit
echo "wrote docs/screenshot.png"
