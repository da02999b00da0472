#!/usr/bin/env bash
# Starts the real editor on a real X server (Xvfb, no window manager) in a made-up home laid out
# as a Linux player's (HOME a folder of the run's own, no XDG data or config folder set), and
# drives it with real key presses in one story. Nothing tells the editor where to look: it finds
# what a player's program finds.
#  - find: File > Find Pilots...; Return loads the first pilot, the Steam one, and Export writes
#    the rows listed: the Steam pilot and the Wine pilot.
#  - load-dialog: File > Load opens in the Steam game's folder (a bare name typed there loads its
#    pilot), with both game folders in its side bar.
#  - record: on a 1920 x 1080 screen, View > Service Record... opens beside the main window,
#    covering at most a tenth of it.
#  - save-again: a save while a process named XWingAlliance.exe runs; that process writes the
#    pilot back from its memory as the game does when it exits; Save Again writes the change
#    into the file as the game left it, after a backup of it.
#  - flight: vandrel-pilot wrap runs a stand-in game that makes the Steam pilot a Captain; File >
#    Restore Backup... lists the copy after playing, then the one before, which Down and Return
#    put back.
#   player_home.sh STORY PROGRAM [TOOL]
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail
story=$1
editor=$(readlink -f "$2")
pilot_tool=${3:+$(readlink -f "$3")}
work=$(mktemp -d)
source "$(dirname "$0")/x11.sh"
require_tools Xvfb xdotool cmp

game_pid=
trap '[[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null; x11_cleanup' EXIT

export HOME=$work/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME WINEPREFIX
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

make_pilot() { # FILE NAME RANK
    mkdir -p "$(dirname "$1")"
    head -c 152076 /dev/zero >"$1"
    printf '%s' "$2" | dd of="$1" bs=1 seek=0 conv=notrunc status=none
    put_byte "$1" 69282 "$3"
}
put_byte() { # FILE OFFSET VALUE
    printf "$(printf '\\%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# Steam as it leaves a home: ~/.steam/steam a link to ~/.local/share/Steam, whose library lists
# the game; a GOG install in the default Wine prefix. Each game folder has the game's program
# and a pilot.
steam=$HOME/.local/share/Steam
steam_game="$steam/steamapps/common/Star Wars X-Wing Alliance"
wine_game="$HOME/.wine/drive_c/GOG Games/Star Wars - X-Wing Alliance"
mkdir -p "$steam_game" "$wine_game" "$HOME/.steam"
ln -s "$steam" "$HOME/.steam/steam"
cat >"$steam/steamapps/libraryfolders.vdf" <<EOF
"libraryfolders"
{
	"0"
	{
		"path"		"$steam"
		"label"		""
		"apps"
		{
			"228980"		"1215403"
			"361670"		"1180000000"
		}
	}
}
EOF
cat >"$steam/steamapps/appmanifest_361670.acf" <<EOF
"AppState"
{
	"appid"		"361670"
	"installdir"		"Star Wars X-Wing Alliance"
}
EOF
printf 'MZ' >"$steam_game/XWingAlliance.exe"
printf 'MZ' >"$wine_game/XWingAlliance.exe"
make_pilot "$steam_game/STEAM.plt" Keyan 4  # Lieutenant
make_pilot "$wine_game/WINE.plt" Tavi 2     # Flight Officer

# newest_backup_is NAME FILE: the newest backup of the pilot NAME.plt, in the home's backups
# folder, holds FILE's bytes.
newest_backup_is() {
    local folder=$HOME/.local/share/vandrel/backups newest
    newest=$(ls "$folder/$1"-*/"$1"-*.plt 2>/dev/null | sort | tail -n 1)
    [[ -n $newest ]] || fail "no backup of $1 in $folder"
    cmp -s "$newest" "$2" || fail "the newest backup of $1 is not $2"
}

# A window's place and size as the X server has them (no window manager: no frame): X Y W H.
geometry() {
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# Closes the About window that the editor opens with; prints the main window once it is shown.
started() { # TITLE
    local about
    about=$(wait_window "^About Vandrel$")
    keys "$about" Return
    wait_window "$1"
}

find_story() {
    start_xvfb
    step "start $editor in a home with a Steam and a Wine install; File > Find Pilots..."
    start_app "$editor"
    main=$(started "^Vandrel$")
    keys "$main" ctrl+shift+o
    pilots=$(wait_window "^Pilots$")
    # The table has the focus; its rows come as the search, on a thread of its own, finds them.
    # The first by where it is found is the Steam pilot.
    for _ in $(seq 50); do
        keys "$pilots" ctrl+Home Return
        xdotool search --onlyvisible --name "^Vandrel - STEAM.plt$" >/dev/null 2>&1 && break
        sleep 0.2
    done
    wait_window "^Vandrel - STEAM.plt$" >/dev/null
    step "Return on the first row loaded STEAM.plt; Export... writes the rows listed"
    # To ~/pilots.csv unless told otherwise.
    local csv=$HOME/pilots.csv
    for _ in $(seq 50); do
        rm -f "$csv"
        keys "$pilots" alt+e
        dialog=$(wait_window "^Export pilots$")
        keys "$dialog" Return
        for _ in $(seq 50); do [[ -s $csv ]] && break; sleep 0.1; done
        [[ -s $csv ]] || fail "Export wrote nothing"
        # Both rows once the search is over.
        grep -qF "$wine_game/WINE.plt,Tavi," "$csv" && break
        sleep 0.2
    done
    grep -qF "$steam_game/STEAM.plt,Keyan," "$csv" || fail "the Steam pilot is not listed: $(cat "$csv")"
    grep -qF "$wine_game/WINE.plt,Tavi," "$csv" || fail "the Wine pilot is not listed: $(cat "$csv")"
    step "passed: the Steam and the Wine pilot listed, and Return loaded the Steam one"
    keys "$main" ctrl+q
    wait_app_exit
}

load_dialog_story() {
    start_xvfb
    step "start $editor in a home with a Steam and a Wine install; File > Load"
    start_app "$editor"
    main=$(started "^Vandrel$")
    menu "$main" f l
    # Qt's own file dialog records, when it closes, the folder it showed and the places in its
    # side bar (~/.config/QtProject.conf, [FileDialog] lastVisited and shortcuts).
    dialog=$(wait_window "^Load pilot$")
    keys "$dialog" Escape
    local record=$HOME/.config/QtProject.conf
    for _ in $(seq 50); do [[ -s $record ]] && break; sleep 0.1; done
    grep -qxF "lastVisited=file://$steam_game" "$record" ||
        fail "the dialog did not show the game folder: $(grep lastVisited "$record")"
    local shortcuts
    shortcuts=$(grep '^shortcuts=' "$record") || fail "no side bar recorded"
    [[ $shortcuts == *"file://$steam_game"* && $shortcuts == *"file://$wine_game"* ]] ||
        fail "the side bar lacks a game folder: $shortcuts"
    step "opened in $steam_game, both game folders in its side bar; a bare name typed loads"
    menu "$main" f l
    dialog=$(wait_window "^Load pilot$")
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 10 STEAM.plt
    keys "$dialog" Return
    wait_window "^Vandrel - STEAM.plt$" >/dev/null
    step "passed: the Load dialog opened in the game folder, which its side bar holds"
    keys "$main" ctrl+q
    wait_app_exit
}

record_story() {
    start_xvfb 1920x1080
    step "start $editor with the Steam pilot on a 1920 x 1080 screen; View > Service Record..."
    start_app "$editor" "$steam_game/STEAM.plt"
    main=$(started "^Vandrel - STEAM.plt$")
    keys "$main" ctrl+i
    record=$(wait_window "^Service Record - STEAM.plt$")
    sleep 0.3
    local mx my mw mh rx ry rw rh
    read -r mx my mw mh < <(geometry "$main")
    read -r rx ry rw rh < <(geometry "$record")
    local w=$(( (mx + mw < rx + rw ? mx + mw : rx + rw) - (mx > rx ? mx : rx) ))
    local h=$(( (my + mh < ry + rh ? my + mh : ry + rh) - (my > ry ? my : ry) ))
    (( w < 0 )) && w=0
    (( h < 0 )) && h=0
    step "main window ${mw}x${mh}+${mx}+${my}, record ${rw}x${rh}+${rx}+${ry}: $((w * h * 100 / (mw * mh)))% of the main window covered"
    (( w * h * 10 <= mw * mh )) || fail "the record covers more than a tenth of the main window"
    step "passed: the Service Record opened beside the main window"
    keys "$main" ctrl+q
    wait_app_exit
}

save_again_story() {
    local pilot=$steam_game/STEAM.plt
    # The game: a program named XWingAlliance.exe, in its folder, whose memory holds the pilot
    # as it was when the game started, with mission 1 flown since; when it exits (on a line from
    # its pipe) it writes that back in place, over what was saved meanwhile.
    install -m 755 "$(command -v bash)" "$steam_game/XWingAlliance.exe"
    mkfifo "$work/exit-game"
    cp "$pilot" "$work/memory.plt"
    put_byte "$work/memory.plt" 44302 1
    "$steam_game/XWingAlliance.exe" -c 'read -r _ <"$1"; dd if="$2" of="$3" conv=notrunc status=none' \
        game "$work/exit-game" "$work/memory.plt" "$pilot" &
    game_pid=$!
    cp "$pilot" "$work/original.plt"

    start_xvfb
    step "the game runs; start $editor with its pilot, rank one down, Ctrl+S"
    start_app "$editor" "$pilot"
    main=$(started "^Vandrel - STEAM.plt$")
    # The name box has the focus: Tab goes to the rank.
    keys "$main" Tab Down
    wait_window "^Vandrel - STEAM.plt\\*$" >/dev/null
    keys "$main" ctrl+s
    # It warns that the game writes the pilot when it exits: Save all the same.
    question=$(wait_window "^Vandrel$")
    keys "$question" alt+s
    wait_window "^Vandrel - STEAM.plt$" >/dev/null
    cmp -s "$work/original.plt" "$pilot" && fail "the save wrote nothing"
    newest_backup_is STEAM "$work/original.plt"

    step "saved; the game exits and writes the pilot from its memory"
    echo exit >"$work/exit-game"
    wait "$game_pid" || fail "the game's stand-in failed"
    game_pid=
    cmp -s "$work/memory.plt" "$pilot" || fail "the game did not write the pilot"
    # The save's change is unsaved again, and Save Again is offered.
    wait_window "^Vandrel - STEAM.plt\\*$" >/dev/null
    step "the editor says the game wrote over the save; Save Again (Alt+A)"
    keys "$main" alt+a
    wait_window "^Vandrel - STEAM.plt$" >/dev/null
    local diff
    diff=$(cmp -l "$work/memory.plt" "$pilot" || true)
    # cmp counts from 1 and prints octal values: byte 69282 (the rank) went from 4 to 5.
    [[ $diff =~ ^[[:space:]]*69283[[:space:]]+4[[:space:]]+5$ ]] ||
        fail "unexpected changes from the game's file: ${diff:-none}"
    newest_backup_is STEAM "$work/memory.plt"
    step "passed: Save Again wrote the rank into the file as the game left it, after a backup of it"
    keys "$main" ctrl+q
    wait_app_exit
}

flight_story() {
    local pilot=$steam_game/STEAM.plt debrief
    cp "$pilot" "$work/original.plt"
    # The game: a script named as it, which flies a mission that makes the pilot a Captain.
    printf '#!/bin/sh\nprintf "\\005" | dd of="%s" bs=1 seek=69282 conv=notrunc status=none\n' \
        "$pilot" >"$steam_game/XWingAlliance.exe"
    chmod 755 "$steam_game/XWingAlliance.exe"
    step "vandrel-pilot wrap -- the game, which makes the Steam pilot a Captain"
    debrief=$("$pilot_tool" wrap -- "$steam_game/XWingAlliance.exe" 2>&1) || fail "wrap failed: $debrief"
    [[ $debrief == *"rank: Lieutenant → Captain"* ]] || fail "the debrief: $debrief"
    cmp -s "$work/original.plt" "$pilot" && fail "the game wrote nothing"

    start_xvfb
    step "start $editor with the pilot; File > Restore Backup..."
    start_app "$editor" "$pilot"
    main=$(started "^Vandrel - STEAM.plt$")
    menu "$main" f b
    restore=$(wait_window "^Restore backup$")
    # The copy after playing is chosen; the one before playing is the next.
    keys "$restore" Down Return
    question=$(wait_window "^Vandrel$")
    keys "$question" alt+r
    for _ in $(seq 50); do cmp -s "$work/original.plt" "$pilot" && break; sleep 0.1; done
    cmp -s "$work/original.plt" "$pilot" || fail "the copy before playing was not put back"
    step "passed: the Restore window listed the flight's copies, and put back the one before playing"
    keys "$main" ctrl+q
    wait_app_exit
}

"${story//-/_}_story"
