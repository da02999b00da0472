#!/usr/bin/env bash
# Makes the screenshots of the README and docs/backups.md under Xvfb: docs/screenshot.png, the
# main window with the sample pilot loaded, docs/screenshot-restore.png, its Restore window after
# two saves, and docs/screenshot-record.png, its Service Record window.
# Needs a build (build/bin/vandrel, build/bin/vandrel-pilot, build/samples/SAMPLE.plt), Xvfb,
# xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
source tests/e2e/x11.sh
require_tools Xvfb xdotool import

# A copy of the sample, saved twice, with its backups in a folder of the run's own.
export XDG_DATA_HOME=$work/data
pilot=$work/SAMPLE.plt
cp build/samples/SAMPLE.plt "$pilot"
build/bin/vandrel-pilot set "$pilot" --rank Captain >/dev/null
build/bin/vandrel-pilot set "$pilot" --rank "Lt. Commander" --medal 3 >/dev/null

start_xvfb
start_app build/bin/vandrel
keys "$(wait_window "^About Vandrel$")" Return
menu "$(wait_window "^Vandrel$")" f l
dialog=$(wait_window "^Load pilot$")
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$pilot"
keys "$dialog" Return
main=$(wait_window "^Vandrel - SAMPLE.plt$")
sleep 0.5
import -window "$main" docs/screenshot.png
menu "$main" f b
restore=$(wait_window "^Restore backup$")
sleep 0.5
import -window "$restore" docs/screenshot-restore.png
keys "$restore" Escape
menu "$main" v r
record=$(wait_window "^Service Record - SAMPLE.plt$")
sleep 0.5
import -window "$record" docs/screenshot-record.png
menu "$main" f x
wait_app_exit
echo "wrote docs/screenshot.png, docs/screenshot-restore.png and docs/screenshot-record.png"
