#!/usr/bin/env bash
# vandrel-pilot.exe under Wine on a pilot file: show, set and restore, with a name and a path
# outside ASCII, and the backup in the prefix's %APPDATA%.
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
