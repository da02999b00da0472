#!/usr/bin/env bash
# vandrel --version and --help print and exit 0 with no display at all, also beside Qt's own
# options; a wrong option exits 2.
#   command_line.sh PATH/TO/vandrel
set -euo pipefail
vandrel=$1
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$vandrel" "$@"; }
fail() { echo "command line: $*" >&2; exit 1; }

[[ $(run --version) == "vandrel 1.0" ]] || fail "--version printed: $(run --version)"
# Qt's own options are the application's: taken, not refused.
[[ $(run -style Fusion -reverse --version) == "vandrel 1.0" ]] || fail "Qt's options refused"
help=$(run --help)
[[ $help == *"Usage: vandrel [options] [FILE]"* ]] || fail "--help printed: $help"
[[ $help == *"--version"* && $help == *"FILE"* ]] || fail "--help lacks the options"
set +e
run --no-such-option >/dev/null 2>&1
code=$?
[[ $code -eq 2 ]] || fail "an unknown option exited $code"
# With no display to open, a clear word instead of the platform plug-in's abort.
err=$(run /tmp/none.plt 2>&1 >/dev/null)
code=$?
[[ $code -eq 1 ]] || fail "no display exited $code"
[[ $err == "vandrel: cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)" ]] ||
    fail "no display said: $err"
set -e
echo "command line: --version, --help and a wrong option answered without a display, and no display said"
