#!/usr/bin/env bash
# Starts the real editor on a real X server (Xvfb, no window manager) and drives it with real key
# presses: close the About window, File > Load, type the path into the file dialog, move the
# rating one entry down with the arrow key, File > Save, File > Exit. Then only the rating byte
# may have changed, by one.
#   real_display.sh PATH/TO/vandrel
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail

vandrel=$1
for tool in Xvfb xdotool cmp; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

step() { echo "e2e: $*"; }
fail() {
    echo "e2e: FAILED: $*" >&2
    [[ -s $work/vandrel.log ]] && sed 's/^/vandrel: /' "$work/vandrel.log" >&2
    exit 1
}
put_byte() { # offset value
    printf "$(printf '\\%03o' "$2")" | dd of="$work/E2E.PLT" bs=1 seek="$1" conv=notrunc status=none
}
# Waits for a visible window whose title matches, and prints its id.
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window titled '$1'"
}
keys() { # window keys...
    local win=$1
    shift
    xdotool windowfocus --sync "$win"
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.15
    done
}

head -c 152076 /dev/zero >"$work/E2E.PLT"
printf 'E2E' | dd of="$work/E2E.PLT" bs=1 seek=0 conv=notrunc status=none
put_byte 69282 4   # rank: Lieutenant
put_byte 69278 12  # rating: Ace 4th
put_byte 44302 1   # mission 1 completed
cp "$work/E2E.PLT" "$work/original.plt"

# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")
unset QT_QPA_PLATFORM

step "start $vandrel"
"$vandrel" >"$work/vandrel.log" 2>&1 &
app_pid=$!

about=$(wait_window "^About Vandrel$")
step "About window shown; close it"
xdotool search --onlyvisible --name "^Vandrel$" >/dev/null 2>&1 && fail "main window shown before the About window closed"
keys "$about" Return

main=$(wait_window "^Vandrel$")
step "main window shown; File > Load"
keys "$main" alt+f l
dialog=$(wait_window "^Load pilot$")
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$work/E2E.PLT"
keys "$dialog" Return

main=$(wait_window "^Vandrel - E2E.PLT$")
step "loaded; rating one down, File > Save, File > Exit"
# Focus rests on the status bar: Tab goes to the name, the rank, then the rating.
keys "$main" Tab Tab Tab Down alt+f s
sleep 0.5
keys "$main" alt+f x
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the editor did not exit"
wait "$app_pid" || fail "the editor exited with an error"
app_pid=

diff=$(cmp -l "$work/original.plt" "$work/E2E.PLT" || true)
# cmp counts from 1 and prints octal values: byte 69278 went from 12 to 13.
[[ $diff =~ ^[[:space:]]*69279[[:space:]]+14[[:space:]]+15$ ]] || fail "unexpected changes: ${diff:-none}"
[[ $(stat -c %s "$work/E2E.PLT") -eq 152076 ]] || fail "size changed"
step "passed: only the rating byte changed, Ace 4th to Ace 3rd"
