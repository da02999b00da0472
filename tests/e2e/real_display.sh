#!/usr/bin/env bash
# Starts the real editor on a real X server (Xvfb, no window manager) and drives it with real key
# presses, in two stories.
#  - menus: close the About window, File > Load, type the path into the file dialog, move the
#    rating one entry down with the arrow key, File > Save, File > Exit.
#  - argument: start with a pilot whose name is not ASCII as the argument, close the About window,
#    move the rank one entry down, Ctrl+S, Ctrl+Q.
#  - bytes (not under Wine, whose paths are always text): the same with a pilot in a folder whose
#    name is not UTF-8 (a folder named under another character set, as a file manager passes it to
#    "Open with"), given by its whole path.
# After each, only that one byte may have changed, by one, and a new backup holds the file as it
# was before the save.
#   real_display.sh [--only argument] PROGRAM [ARGUMENT...]
# PROGRAM and its ARGUMENTs start the editor: PATH/TO/vandrel, or wine64 PATH/TO/vandrel.exe (with
# WINEPREFIX set; the backups are then looked for in the prefix's %APPDATA%).
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail
stories="menus argument"
[[ -z ${WINEPREFIX:-} ]] && stories+=" bytes"
if [[ ${1:-} == --only ]]; then
    stories=$2
    shift 2
fi
editor=("$@")
# The stories start the editor from other folders.
for i in "${!editor[@]}"; do
    [[ -e ${editor[i]} ]] && editor[i]=$(readlink -f "${editor[i]}")
done
work=$(mktemp -d)
# Backups go to a folder of the run's own.
export XDG_DATA_HOME=$work/data
backup_folder() {
    if [[ -n ${WINEPREFIX:-} ]]; then
        echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/vandrel/backups
    else
        echo "$XDG_DATA_HOME/vandrel/backups"
    fi
}
# newest_backup_is NAME FILE: the newest backup of the pilot NAME.plt holds FILE's bytes.
newest_backup_is() {
    local newest
    # Each pilot's copies are in a folder of its own, and their names sort oldest first.
    newest=$(ls "$(backup_folder)/$1"-*/"$1"-*.plt 2>/dev/null | sort | tail -n 1)
    [[ -n $newest ]] || fail "no backup of $1 in $(backup_folder)"
    cmp -s "$newest" "$2" || fail "the newest backup is not the file as it was"
}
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

menus_story() {
    step "start ${editor[*]}"
    start_app "${editor[@]}"

    about=$(wait_window "^About Vandrel$")
    step "About window shown; close it"
    xdotool search --onlyvisible --name "^Vandrel$" >/dev/null 2>&1 && fail "main window shown before the About window closed"
    keys "$about" Return

    main=$(wait_window "^Vandrel$")
    step "main window shown; File > Load"
    menu "$main" f l
    dialog=$(wait_window "^Load pilot$")
    xdotool windowfocus --sync "$dialog"
    # A Windows program's dialog takes a Windows path: Wine shows the Unix root as drive Z:.
    local path=$work/E2E.PLT
    [[ -n ${WINEPREFIX:-} ]] && path="Z:${path//\//\\}"
    xdotool type --delay 10 "$path"
    keys "$dialog" Return

    main=$(wait_window "^Vandrel - E2E.PLT$")
    step "loaded; rating one down, File > Save, File > Exit"
    # A load leaves the focus in the name box: Tab goes to the rank, then the rating.
    keys "$main" Tab Tab Down
    menu "$main" f s
    menu "$main" f x
    wait_app_exit

    diff=$(cmp -l "$work/original.plt" "$work/E2E.PLT" || true)
    # cmp counts from 1 and prints octal values: byte 69278 went from 12 to 13.
    [[ $diff =~ ^[[:space:]]*69279[[:space:]]+14[[:space:]]+15$ ]] || fail "unexpected changes: ${diff:-none}"
    [[ $(stat -c %s "$work/E2E.PLT") -eq 152076 ]] || fail "size changed"
    newest_backup_is E2E "$work/original.plt"
    step "only the rating byte changed, Ace 4th to Ace 3rd; the backup holds the file as it was"
}

argument_story() {
    # A name outside every ANSI code page: a Windows program must take it from the wide command
    # line.
    local name="Пилот"
    cp "$work/E2E.PLT" "$work/$name.plt"
    cp "$work/E2E.PLT" "$work/second.plt"
    step "start ${editor[*]} with the pilot as its argument"
    # From the pilot's folder, by its name: a Windows program under Wine reads it the same way.
    cd "$work"
    start_app "${editor[@]}" "$name.plt"
    cd "$OLDPWD"
    about=$(wait_window "^About Vandrel$")
    keys "$about" Return
    main=$(wait_window "^Vandrel - $name.plt$")
    step "loaded from the command line; rank one down, Ctrl+S, Ctrl+Q"
    # The name box has the focus: Tab goes to the rank.
    keys "$main" Tab Down
    wait_window "^Vandrel - $name.plt\\*$" >/dev/null
    keys "$main" ctrl+s
    wait_window "^Vandrel - $name.plt$" >/dev/null
    keys "$main" ctrl+q
    wait_app_exit
    diff=$(cmp -l "$work/second.plt" "$work/$name.plt" || true)
    # byte 69282 (the rank) went from 4 to 5.
    [[ $diff =~ ^[[:space:]]*69283[[:space:]]+4[[:space:]]+5$ ]] || fail "unexpected changes: ${diff:-none}"
    newest_backup_is "$name" "$work/second.plt"
    step "passed: the argument loaded, Ctrl+S saved the rank, Lieutenant to Captain, after a backup"
}

bytes_story() {
    # "équipe" in Latin-1: the byte E9 alone is no UTF-8.
    local folder=$work/$'\xE9'quipe
    mkdir -p "$folder"
    cp "$work/original.plt" "$folder/K.plt"
    step "start ${editor[*]} with a pilot in a folder whose name is not UTF-8"
    start_app "${editor[@]}" "$folder/K.plt"
    about=$(wait_window "^About Vandrel$")
    keys "$about" Return
    main=$(wait_window "^Vandrel - K.plt$")
    step "loaded from the command line; rank one down, Ctrl+S, Ctrl+Q"
    keys "$main" Tab Down
    wait_window "^Vandrel - K.plt\\*$" >/dev/null
    keys "$main" ctrl+s
    wait_window "^Vandrel - K.plt$" >/dev/null
    keys "$main" ctrl+q
    wait_app_exit
    diff=$(cmp -l "$work/original.plt" "$folder/K.plt" || true)
    [[ $diff =~ ^[[:space:]]*69283[[:space:]]+4[[:space:]]+5$ ]] || fail "unexpected changes: ${diff:-none}"
    newest_backup_is K "$work/original.plt"
    step "passed: the path's bytes reached the load, and Ctrl+S saved the rank after a backup"
}

for story in $stories; do "${story}_story"; done
