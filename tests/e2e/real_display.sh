#!/usr/bin/env bash
# Starts the real editor on a real X server (Xvfb, no window manager) and drives it with real key
# presses: close the About window, File > Load, type the path into the file dialog, move the
# rating one entry down with the arrow key, File > Save, File > Exit. Then only the rating byte
# may have changed, by one, and the backup made before the save holds the file as it was.
#   real_display.sh PATH/TO/vandrel
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail
vandrel=$1
work=$(mktemp -d)
# Backups go to a folder of the run's own.
export XDG_DATA_HOME=$work/data
source "$(dirname "$0")/x11.sh"
require_tools Xvfb xdotool cmp

put_byte() { # offset value
    printf "$(printf '\\%03o' "$2")" | dd of="$work/E2E.PLT" bs=1 seek="$1" conv=notrunc status=none
}
head -c 152076 /dev/zero >"$work/E2E.PLT"
printf 'E2E' | dd of="$work/E2E.PLT" bs=1 seek=0 conv=notrunc status=none
put_byte 69282 4   # rank: Lieutenant
put_byte 69278 12  # rating: Ace 4th
put_byte 44302 1   # mission 1 completed
cp "$work/E2E.PLT" "$work/original.plt"

start_xvfb
step "start $vandrel"
start_app "$vandrel"

about=$(wait_window "^About Vandrel$")
step "About window shown; close it"
xdotool search --onlyvisible --name "^Vandrel$" >/dev/null 2>&1 && fail "main window shown before the About window closed"
keys "$about" Return

main=$(wait_window "^Vandrel$")
step "main window shown; File > Load"
menu "$main" f l
dialog=$(wait_window "^Load pilot$")
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$work/E2E.PLT"
keys "$dialog" Return

main=$(wait_window "^Vandrel - E2E.PLT$")
step "loaded; rating one down, File > Save, File > Exit"
# Focus rests on the status bar: Tab goes to the name, the rank, then the rating.
keys "$main" Tab Tab Tab Down
menu "$main" f s
menu "$main" f x
wait_app_exit

diff=$(cmp -l "$work/original.plt" "$work/E2E.PLT" || true)
# cmp counts from 1 and prints octal values: byte 69278 went from 12 to 13.
[[ $diff =~ ^[[:space:]]*69279[[:space:]]+14[[:space:]]+15$ ]] || fail "unexpected changes: ${diff:-none}"
[[ $(stat -c %s "$work/E2E.PLT") -eq 152076 ]] || fail "size changed"
backups=("$XDG_DATA_HOME"/vandrel/backups/E2E-*.plt)
[[ ${#backups[@]} -eq 1 && -f ${backups[0]} ]] || fail "expected one backup, found: ${backups[*]}"
cmp -s "${backups[0]}" "$work/original.plt" || fail "the backup is not the file as it was"
step "only the rating byte changed, Ace 4th to Ace 3rd; the backup holds the file as it was"

cp "$work/E2E.PLT" "$work/second.plt"
step "start $vandrel with the pilot as its argument"
start_app "$vandrel" "$work/E2E.PLT"
about=$(wait_window "^About Vandrel$")
keys "$about" Return
main=$(wait_window "^Vandrel - E2E.PLT$")
step "loaded from the command line; rank one down, Ctrl+S, Ctrl+Q"
keys "$main" Tab Tab Down
wait_window "^Vandrel - E2E.PLT\\*$" >/dev/null
keys "$main" ctrl+s
wait_window "^Vandrel - E2E.PLT$" >/dev/null
keys "$main" ctrl+q
wait_app_exit
diff=$(cmp -l "$work/second.plt" "$work/E2E.PLT" || true)
# byte 69282 (the rank) went from 4 to 5.
[[ $diff =~ ^[[:space:]]*69283[[:space:]]+4[[:space:]]+5$ ]] || fail "unexpected changes: ${diff:-none}"
step "passed: the argument loaded, Ctrl+S saved the rank, Lieutenant to Captain"
