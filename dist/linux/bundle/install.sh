#!/usr/bin/env bash
# Puts Vandrel into this user's desktop menu: a desktop entry and the icons under ~/.local/share
# (or $XDG_DATA_HOME), pointing at this folder. Nothing else is changed and no root is needed.
#   ./install.sh               add the menu entry; again after moving this folder
#   ./install.sh --uninstall   take the entry and the icons away again
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
data=${XDG_DATA_HOME:-$HOME/.local/share}
app_id=io.github.vandrel.Vandrel
entry=$data/applications/$app_id.desktop
sizes=(16 24 32 48 64 128 256)

icon_path() { echo "$data/icons/hicolor/${1}x$1/apps/vandrel.png"; }

if [[ ${1:-} == --uninstall ]]; then
    rm -f "$entry"
    for size in "${sizes[@]}"; do rm -f "$(icon_path "$size")"; done
    echo "Vandrel is no longer in the menu (removed $entry and its icons)."
    echo "This folder, $here, stays: delete it to remove Vandrel itself."
    exit 0
fi
if [[ $# -gt 0 ]]; then
    echo "usage: $0 [--uninstall]" >&2
    exit 2
fi

[[ -x $here/vandrel ]] || {
    echo "install.sh: $here/vandrel is missing or not executable:" \
        "unpack the whole archive again" >&2
    exit 1
}
[[ $here != *$'\n'* ]] || {
    echo "install.sh: the folder's name $here holds a line break, which a menu entry cannot" \
        "name: move the folder to a plain name and run install.sh again" >&2
    exit 1
}

# A desktop entry's value escapes each backslash; inside Exec, a quoted argument also escapes
# " ` $ and \, and % is doubled.
value() { local s=${1//\\/\\\\}; echo "$s"; }
program=$here/vandrel
quoted=${program//\\/\\\\}
quoted=${quoted//\"/\\\"}
quoted=${quoted//\`/\\\`}
quoted=${quoted//\$/\\\$}
quoted=${quoted//%/%%}
exec_line="Exec=$(value "\"$quoted\"") %f"
# TryExec hides the entry once this folder is gone.
try_line="TryExec=$(value "$program")"

mkdir -p "$data/applications"
for size in "${sizes[@]}"; do
    mkdir -p "$(dirname "$(icon_path "$size")")"
    cp "$here/share/icons/hicolor/${size}x$size/apps/vandrel.png" "$(icon_path "$size")"
done
tmp=$(mktemp "$entry.XXXXXX")
while IFS= read -r line; do
    case $line in
        Exec=*) printf '%s\n%s\n' "$exec_line" "$try_line" ;;
        *) printf '%s\n' "$line" ;;
    esac
done <"$here/share/applications/$app_id.desktop" >"$tmp"
chmod 644 "$tmp"
mv -f "$tmp" "$entry"
echo "Vandrel is in the menu now ($entry, starting $program)."
echo "Moved this folder? Run ./install.sh again. ./install.sh --uninstall takes the entry away."
