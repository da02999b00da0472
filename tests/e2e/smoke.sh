#!/usr/bin/env bash
# Smoke check of an installed editor: it starts on a real X server, shows the About window first,
# then the main window, and exits from File > Exit.
#   smoke.sh [PATH/TO/vandrel]    (default: vandrel on the PATH)
set -euo pipefail
vandrel=${1:-vandrel}
work=$(mktemp -d)
source "$(dirname "$0")/x11.sh"
require_tools Xvfb xdotool

start_xvfb
start_app "$vandrel"
about=$(wait_window "^About Vandrel$")
step "smoke: About window shown"
keys "$about" Return
main=$(wait_window "^Vandrel$")
step "smoke: main window shown; File > Exit"
menu "$main" f x
wait_app_exit
step "smoke: passed"
