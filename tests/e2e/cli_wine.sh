#!/usr/bin/env bash
# vandrel-pilot.exe under Wine on a pilot file: show, set and restore, with a name and a path
# outside ASCII, and the backup in the prefix's %APPDATA%; then find, on installs that the
# registry names, with a VirtualStore copy.
#   bash tests/e2e/cli_wine.sh WINE VANDREL_PILOT_EXE   (WINEPREFIX set, as the user who owns it)
set -euo pipefail
# Wine takes the encoding of names and arguments from the locale, as a player's UTF-8 desktop has.
export LC_ALL=C.UTF-8
wine=$1
exe=$(readlink -f "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "e2e: FAILED: $*" >&2; exit 1; }

# poke FILE OFFSET BYTE...: writes bytes at an offset.
poke() {
    local file=$1 offset=$2
    shift 2
    printf "$(printf '\\x%02x' "$@")" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

pilot="Pilote été.plt"
head -c 152076 /dev/zero >"$pilot"
poke "$pilot" 0 75 101 121 97 110           # "Keyan"
poke "$pilot" 69282 4                        # rank: Lieutenant
for n in 0 1 2; do poke "$pilot" $((44302 + 48 * n)) 1; done
cp "$pilot" original.plt

shown=$("$wine" "$exe" show "$pilot" | tr -d '\r')
grep -qx 'rank: 4 Lieutenant' <<<"$shown" || fail "show: $shown"
grep -qx 'current mission: 4 .*' <<<"$shown" || fail "show: $shown"
echo "e2e: show ok"

set_out=$("$wine" "$exe" set "$pilot" --rank Captain --name "René" | tr -d '\r')
grep -qx 'rank: Lieutenant → Captain' <<<"$set_out" || fail "set: $set_out"
[[ $(byte "$pilot" 69282) == 5 ]] || fail "rank byte not written"
[[ $(head -c 4 "$pilot" | od -An -tx1 | tr -d ' ') == 52656ee9 ]] || fail "name not Windows-1252"
differing=$( (cmp -l original.plt "$pilot" || true) | wc -l)
[[ $differing == 5 ]] || fail "set changed $differing bytes, not 5 (K, y, a, n of the name, the rank)"
backups=("$WINEPREFIX"/drive_c/users/*/AppData/Roaming/vandrel/backups/"Pilote été-"*/"Pilote été-"*.plt)
[[ -f ${backups[0]} ]] || fail "no backup in %APPDATA%\\vandrel\\backups"
cmp -s "${backups[0]}" original.plt || fail "the backup is not the file as it was"
echo "e2e: set ok (5 bytes changed, backup in %APPDATA%)"

"$wine" "$exe" restore "$pilot" >/dev/null || fail "restore"
cmp -s "$pilot" original.plt || fail "restore did not put the file back"
echo "e2e: restore ok"

# find: Steam, GOG and the CD install where the registry says, as their installers leave it
# (Steam's root in lower case with slashes, its library list's backslashes escaped), and the copy
# of a pilot under Program Files that Windows keeps in the VirtualStore.
reg_add() { "$wine" reg add "$@" /f >/dev/null 2>&1 || fail "reg add $*"; }
c=$WINEPREFIX/drive_c
reg_add 'HKCU\Software\Valve\Steam' /v SteamPath /t REG_SZ /d 'c:/program files (x86)/steam'
mkdir -p "$c/Program Files (x86)/Steam/steamapps" "$c/SteamLibrary/steamapps/common/Star Wars X-Wing Alliance"
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"C:\\\\SteamLibrary"\n\t}\n}\n' \
    >"$c/Program Files (x86)/Steam/steamapps/libraryfolders.vdf"
: >"$c/SteamLibrary/steamapps/common/Star Wars X-Wing Alliance/XWingAlliance.exe"
cp original.plt "$c/SteamLibrary/steamapps/common/Star Wars X-Wing Alliance/STEAM.plt"

gog='C:\Program Files (x86)\GOG Galaxy\Games\Star Wars - X-Wing Alliance'
reg_add 'HKLM\SOFTWARE\WOW6432Node\GOG.com\Games\1421404763' /v path /t REG_SZ /d "$gog"
mkdir -p "$c/Program Files (x86)/GOG Galaxy/Games/Star Wars - X-Wing Alliance"
: >"$c/Program Files (x86)/GOG Galaxy/Games/Star Wars - X-Wing Alliance/XWINGALLIANCE.EXE"
cp original.plt "$c/Program Files (x86)/GOG Galaxy/Games/Star Wars - X-Wing Alliance/KEYAN.plt"
cp original.plt "$c/Program Files (x86)/GOG Galaxy/Games/Star Wars - X-Wing Alliance/OLD.plt"
local_app_data=$(echo "$c"/users/*/AppData/Local)
user=$(basename "$(dirname "$(dirname "$local_app_data")")")
mkdir -p "$local_app_data/VirtualStore/Program Files (x86)/GOG Galaxy/Games/Star Wars - X-Wing Alliance"
cp original.plt "$local_app_data/VirtualStore/Program Files (x86)/GOG Galaxy/Games/Star Wars - X-Wing Alliance/KEYAN.plt"
store="C:\users\\$user\AppData\Local\VirtualStore${gog#C:}"

reg_add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\X-Wing Alliance' \
    /v DisplayName /t REG_SZ /d 'Star Wars: X-Wing Alliance'
reg_add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\X-Wing Alliance' \
    /v InstallLocation /t REG_SZ /d 'C:\XWA'
mkdir -p "$c/XWA"
: >"$c/XWA/XWingAlliance.exe"
cp original.plt "$c/XWA/CD.plt"

found=$("$wine" "$exe" find | tr -d '\r')
pilot='Keyan, Lieutenant, Target Drone, mission 4 [Prologue] '
for line in 'Steam: C:\SteamLibrary\steamapps\common\Star Wars X-Wing Alliance' "GOG: $gog" \
    "VirtualStore: $store" 'CD install: C:\XWA' \
    "    not the copy the game uses: it reads and writes $store\KEYAN.plt"; do
    grep -qxF -- "$line" <<<"$found" || fail "find: no line '$line' in: $found"
done
for file in STEAM KEYAN OLD CD; do
    grep -qF -- "  $file.plt  $pilot" <<<"$found" || fail "find: no $file.plt in: $found"
done
[[ $(grep -c 'not the copy the game uses' <<<"$found") == 1 ]] || fail "find: one copy shadowed: $found"
json=$("$wine" "$exe" find --json | tr -d '\r')
# One line of JSON as nlohmann/json writes it, without spaces.
for member in '"source":"gog","name":"Keyan"' '"source":"virtualstore"' \
    "\"shadowedBy\":\"${store//\\/\\\\}\\\\KEYAN.plt\""; do
    grep -qF -- "$member" <<<"$json" || fail "find --json: no $member in: $json"
done
echo "e2e: find ok (Steam, GOG and the CD install from the registry, a VirtualStore copy marked)"

# wrap: the game started in its folder (as Lutris and Heroic start it) flies a mission that makes
# the pilot a Captain: the copies before and after playing in %APPDATA%, the debrief on standard
# error and in %LOCALAPPDATA%\vandrel\flights.log; then a game that exits with 3.
cp original.plt next.plt
poke next.plt 69282 5
next="Z:${work//\//\\}\\next.plt"
(cd "$c/XWA" && "$wine" "$exe" wrap -- cmd /c copy /y /b "$next" CD.plt >/dev/null 2>"$work/wrap.err") ||
    fail "wrap: $(cat "$work/wrap.err")"
debrief=$(tr -d '\r' <"$work/wrap.err")
grep -qF 'rank: Lieutenant → Captain' <<<"$debrief" || fail "wrap: the debrief: $debrief"
grep -q '^vandrel-pilot: flight .*, cmd: exit 0$' <<<"$debrief" || fail "wrap: the flight: $debrief"
cmp -s "$c/XWA/CD.plt" next.plt || fail "wrap: the game did not write the pilot"
appdata=$(echo "$c"/users/*/AppData/Roaming)
before=("$appdata"/vandrel/backups/CD-*/CD-*-before-playing.plt)
after=("$appdata"/vandrel/backups/CD-*/CD-*-after-playing.plt)
cmp -s "${before[0]}" original.plt || fail "wrap: no copy before playing"
cmp -s "${after[0]}" next.plt || fail "wrap: no copy after playing"
grep -qF 'rank: Lieutenant → Captain' "$local_app_data/vandrel/flights.log" ||
    fail "wrap: not in the flights' log"
status=0
(cd "$c/XWA" && "$wine" "$exe" wrap --quiet -- cmd /c exit 3 2>"$work/wrap.err") || status=$?
[[ $status == 3 ]] || fail "wrap: the game's exit 3 came back as $status: $(cat "$work/wrap.err")"
echo "e2e: wrap ok (copies before and after, the debrief and the log, the game's status)"
