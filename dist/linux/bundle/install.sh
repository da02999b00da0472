#!/usr/bin/env bash
# Puts Vandrel into this user's desktop menu: a desktop entry, the icons and the bash completion of
# vandrel-pilot under ~/.local/share (or $XDG_DATA_HOME), pointing at this folder. Nothing else is
# changed and no root is needed.
#   ./install.sh               add the menu entry; again after moving this folder
#   ./install.sh --uninstall   take away what the menu entry pointing at this folder came with
set -euo pipefail

fail() {
    printf 'install.sh: %s\n' "$*" >&2
    exit 1
}

uninstall=0
case $#:${1:-} in
    0:) ;;
    1:--uninstall) uninstall=1 ;;
    *)
        echo "usage: $0 [--uninstall]" >&2
        exit 2
        ;;
esac

# Not through $(dirname): a command substitution drops the line breaks that end a folder's name.
script=${BASH_SOURCE[0]}
script_folder=.
[[ $script == */* ]] && script_folder=${script%/*}/
here=$(cd -- "$script_folder" && pwd -P && echo .)
here=${here%$'\n.'}
program=$here/vandrel

# The XDG rules: a relative XDG_DATA_HOME is no folder at all, and is ignored like an empty one.
ignored=
if [[ ${XDG_DATA_HOME:-} == /* ]]; then
    data=$XDG_DATA_HOME
else
    [[ -z ${XDG_DATA_HOME:-} ]] ||
        ignored="XDG_DATA_HOME=$XDG_DATA_HOME is not an absolute path, so it is ignored, as the XDG rules say"
    [[ ${HOME:-} == /* ]] ||
        fail "${HOME:+"HOME=$HOME is not an absolute path"}${HOME:-HOME is not set}, and" \
            "XDG_DATA_HOME names no folder: set HOME to your home folder (or XDG_DATA_HOME to" \
            "its data folder, such as /home/you/.local/share) and run install.sh again"
    data=$HOME/.local/share
fi
while [[ $data == */ && $data != / ]]; do data=${data%/}; done

app_id=io.github.vandrel.Vandrel
sizes=(16 24 32 48 64 128 256)
# What install.sh writes, as folder/file below the data folder; the first is the desktop entry,
# which records whose the rest is. Each comes from the same place below share/ of this folder.
written=("applications/$app_id.desktop" bash-completion/completions/vandrel-pilot)
for size in "${sizes[@]}"; do written+=("icons/hicolor/${size}x$size/apps/vandrel.png"); done
entry=$data/${written[0]}
# The desktop entry names the folders install.sh made, so that the last copy's --uninstall
# removes them once they are empty, whichever copy made them.
made_key=X-Vandrel-Made-Folders

# The folders that hold what is written, parents first, as made_key names them: below the data
# folder by their path, the data folder itself as ".", and its parents as "..", "../.." and so on.
folders() {
    local file rest part path up=.. top=$data
    while [[ $top == /?* ]]; do
        top=${top%/*}
        folders_list=("$up" "${folders_list[@]}")
        up=../$up
    done
    folders_list+=(.)
    for file in "${written[@]}"; do
        rest=${file%/*}
        path=
        while [[ -n $rest ]]; do
            part=${rest%%/*}
            [[ $rest == */* ]] && rest=${rest#*/} || rest=
            path=${path:+$path/}$part
            [[ " ${folders_list[*]} " == *" $path "* ]] || folders_list+=("$path")
        done
    done
}
folders_list=()
folders

# Sets `folder` to the folder that a name in made_key stands for.
folder_of() {
    local name=$1
    folder=$data
    if [[ $name == ..* ]]; then
        while [[ $name == ..* ]]; do
            folder=${folder%/*}
            name=${name#..}
            name=${name#/}
        done
        folder=${folder:-/}
    elif [[ $name != . ]]; then
        folder=$data/$name
    fi
}

# The value of KEY in the desktop entry FILE, its escapes undone.
entry_value() {
    local file=$1 key=$2 line raw out="" i c
    while IFS= read -r line; do
        [[ $line == "$key="* ]] || continue
        raw=${line#"$key="}
        if [[ $raw != *\\* ]]; then
            printf '%s.' "$raw"
            return
        fi
        for ((i = 0; i < ${#raw}; i++)); do
            c=${raw:i:1}
            if [[ $c == '\' ]]; then
                ((i += 1))
                case ${raw:i:1} in
                    s) c=' ' ;;
                    n) c=$'\n' ;;
                    t) c=$'\t' ;;
                    r) c=$'\r' ;;
                    *) c=${raw:i:1} ;;
                esac
            fi
            out+=$c
        done
        printf '%s.' "$out"
        return
    done <"$file"
    printf .
}

# What an entry at the entry's path is: "ours", "none", or the folder or the thing it names.
entry_owner() {
    local started
    if [[ -L $entry ]]; then
        echo "a link, not a file install.sh wrote"
    elif [[ ! -e $entry ]]; then
        echo none
    elif [[ ! -f $entry ]]; then
        echo "not a file"
    else
        started=$(entry_value "$entry" TryExec)
        started=${started%.}
        if [[ $started == "$program" ]]; then
            echo ours
        elif [[ -n $started ]]; then
            echo "the entry of the copy in ${started%/vandrel}"
        else
            echo "an entry that names no program of Vandrel's"
        fi
    fi
}

if ((uninstall)); then
    owner=$(entry_owner)
    case $owner in
        ours) ;;
        none)
            echo "Vandrel is not in the menu: there is no $entry. Nothing was removed."
            exit 0
            ;;
        *)
            fail "$entry is $owner, not this folder's ($here): nothing was removed." \
                "Moved this folder? Run ./install.sh, then ./install.sh --uninstall"
            ;;
    esac
    recorded=$(entry_value "$entry" "$made_key")
    IFS=';' read -r -a made <<<"${recorded%.}"
    kept=()
    own=("$entry")
    for file in "${written[@]:1}"; do
        target=$data/$file
        if [[ -f $target && ! -L $target ]] && cmp -s "$here/share/$file" "$target"; then
            own+=("$target")
        elif [[ -e $target || -L $target ]]; then
            kept+=("$target")
        fi
    done
    rm -f -- "${own[@]}"
    echo "Vandrel is no longer in the menu: removed $entry, its icons and the completion of" \
        "vandrel-pilot under $data."
    for file in "${kept[@]}"; do
        echo "Left $file: it is not what this folder installed (changed since, or another's)."
    done
    # The deepest first; a folder that holds anything stays.
    empty=()
    for ((i = ${#folders_list[@]} - 1; i >= 0; i--)); do
        name=${folders_list[i]}
        [[ " ${made[*]} " == *" $name "* ]] || continue
        folder_of "$name"
        [[ ! -d $folder || -L $folder ]] || empty+=("$folder")
    done
    ((${#empty[@]} == 0)) || rmdir -- "${empty[@]}" 2>/dev/null || true
    echo "This folder, $here, stays: delete it to remove Vandrel itself."
    exit 0
fi

[[ -f $program && -x $program ]] ||
    fail "$program is missing or not executable: unpack the whole archive again"
for file in "${written[@]}"; do
    [[ -f $here/share/$file ]] || fail "$here/share/$file is missing: unpack the whole archive again"
done

# A desktop entry is UTF-8 text, and its values escape only a line break, a tab and a carriage
# return among the control characters.
if command -v iconv >/dev/null && ! iconv -f UTF-8 -t UTF-8 <<<"$here" >/dev/null 2>&1; then
    fail "the folder's name $here is not UTF-8, which a menu entry cannot name:" \
        "move the folder to a plain name and run install.sh again"
fi
# Under the C locale, where each byte is a character.
has_control_character() {
    local LC_ALL=C rest=${1//[$'\t\n\r']/}
    [[ $rest =~ [[:cntrl:]] ]]
}
if has_control_character "$here"; then
    fail "the folder's name $here holds a control character, which a menu entry cannot name:" \
        "move the folder to a plain name and run install.sh again"
fi

# Each library that the programs and Qt's plugins take from the system, and the package that
# holds it on Debian and Ubuntu, Arch and SteamOS, and Fedora.
declare -A packages=(
    [libX11]="libx11-6 libx11 libX11" [libX11-xcb]="libx11-xcb1 libx11 libX11-xcb"
    [libXau]="libxau6 libxau libXau" [libXdmcp]="libxdmcp6 libxdmcp libXdmcp"
    [libSM]="libsm6 libsm libSM" [libICE]="libice6 libice libICE"
    [libxcb]="libxcb1 libxcb libxcb" [libxcb-dri2]="libxcb-dri2-0 libxcb libxcb"
    [libxcb-dri3]="libxcb-dri3-0 libxcb libxcb" [libxcb-glx]="libxcb-glx0 libxcb libxcb"
    [libxcb-present]="libxcb-present0 libxcb libxcb" [libxcb-randr]="libxcb-randr0 libxcb libxcb"
    [libxcb-render]="libxcb-render0 libxcb libxcb" [libxcb-shape]="libxcb-shape0 libxcb libxcb"
    [libxcb-shm]="libxcb-shm0 libxcb libxcb" [libxcb-sync]="libxcb-sync1 libxcb libxcb"
    [libxcb-xfixes]="libxcb-xfixes0 libxcb libxcb"
    [libxcb-xinerama]="libxcb-xinerama0 libxcb libxcb"
    [libxcb-xinput]="libxcb-xinput0 libxcb libxcb" [libxcb-xkb]="libxcb-xkb1 libxcb libxcb"
    [libxkbcommon]="libxkbcommon0 libxkbcommon libxkbcommon"
    [libGL]="libgl1 libglvnd libglvnd-glx" [libGLX]="libglx0 libglvnd libglvnd-glx"
    [libGLdispatch]="libglvnd0 libglvnd libglvnd" [libOpenGL]="libopengl0 libglvnd libglvnd-opengl"
    [libEGL]="libegl1 libglvnd libglvnd-egl" [libgbm]="libgbm1 mesa mesa-libgbm"
    [libdrm]="libdrm2 libdrm libdrm" [libfontconfig]="libfontconfig1 fontconfig fontconfig"
    [libfreetype]="libfreetype6 freetype2 freetype"
    [libglib-2.0]="libglib2.0-0t64 glib2 glib2" [libgthread-2.0]="libglib2.0-0t64 glib2 glib2"
    [libgobject-2.0]="libglib2.0-0t64 glib2 glib2" [libgio-2.0]="libglib2.0-0t64 glib2 glib2"
    [libdbus-1]="libdbus-1-3 dbus dbus-libs" [libz]="zlib1g zlib zlib"
    [libstdc++]="libstdc++6 gcc-libs libstdc++" [libgcc_s]="libgcc-s1 gcc-libs libgcc"
)
# Asked of the system's own loader before anything is written: a library it lacks stops the
# editor at its start ("libOpenGL.so.0: cannot open shared object file").
if command -v ldd >/dev/null; then
    shopt -s nullglob
    elves=("$program" "$here/vandrel-pilot" "$here"/plugins/*/*.so)
    shopt -u nullglob
    # One run for all: the loader is asked once per file either way.
    found=$(ldd "${elves[@]}" 2>&1) || true
    [[ $found != *"not a dynamic executable"* ]] ||
        fail "the programs in $here are not programs this system runs: the folder is for" \
            "x86-64 Linux with glibc 2.36 or newer"
    lacking=()
    debian=() arch=() fedora=()
    while read -r library arrow where _; do
        [[ $arrow == '=>' && $where == not ]] || continue
        [[ " ${lacking[*]} " == *" $library "* ]] && continue
        lacking+=("$library")
        if [[ -n ${packages[${library%%.so*}]:-} && ! -e $here/lib/$library ]]; then
            read -r deb pac rpm <<<"${packages[${library%%.so*}]}"
            debian+=("$deb") arch+=("$pac") fedora+=("$rpm")
        fi
    done <<<"$found"
    if ((${#lacking[@]})); then
        message="this system lacks ${lacking[*]}, which Vandrel takes from the system; nothing"
        message+=" was written."
        if ((${#debian[@]})); then
            message+=$'\n'"Install the package that holds it, then run install.sh again:"
            message+=$'\n'"  Debian, Ubuntu:  sudo apt install $(printf '%s\n' "${debian[@]}" |
                sort -u | paste -sd ' ')"
            [[ " ${debian[*]} " != *" libglib2.0-0t64 "* ]] ||
                message+=" (libglib2.0-0 before Debian 13 and Ubuntu 24.04)"
            message+=$'\n'"  Arch, SteamOS:   sudo pacman -S $(printf '%s\n' "${arch[@]}" |
                sort -u | paste -sd ' ')"
            message+=$'\n'"  Fedora:          sudo dnf install $(printf '%s\n' "${fedora[@]}" |
                sort -u | paste -sd ' ')"
        else
            message+=" This folder should carry it in $here/lib: unpack the whole archive again."
        fi
        fail "$message"
    fi
fi

for file in "${written[@]}"; do
    [[ ! -d $data/$file || -L $data/$file ]] ||
        fail "$data/$file is a folder, where install.sh writes a file: nothing was written." \
            "Move it away and run install.sh again"
done

# A desktop entry's value escapes each backslash, line break, tab and carriage return.
value() {
    local s=${1//\\/\\\\}
    s=${s//$'\n'/\\n}
    s=${s//$'\t'/\\t}
    s=${s//$'\r'/\\r}
    printf '%s' "$s"
}
# Inside Exec, a quoted argument also escapes " ` $ and \, and % is doubled.
quoted=${program//\\/\\\\}
quoted=${quoted//\"/\\\"}
quoted=${quoted//\`/\\\`}
quoted=${quoted//\$/\\\$}
quoted=${quoted//%/%%}
if [[ $program == *%* ]]; then
    # GLib checks that the Exec line's first word is a program before expanding its %% codes: it
    # would look for a file named with %%. The shell is found; it runs the program it is given.
    exec_line="Exec=$(value "sh -c \"exec \\\"\\\$0\\\" \\\"\\\$@\\\"\" \"$quoted\" %f")"
else
    exec_line="Exec=$(value "\"$quoted\" %f")"
fi
# TryExec hides the entry once this folder is gone.
try_line="TryExec=$(value "$program")"

# The folders this install makes, and those that an earlier one made and that are still there.
made=()
for name in "${folders_list[@]}"; do
    folder_of "$name"
    [[ -e $folder ]] || made+=("$name")
done
if [[ -f $entry && ! -L $entry ]]; then
    recorded=$(entry_value "$entry" "$made_key")
    IFS=';' read -r -a earlier <<<"${recorded%.}"
    for name in "${earlier[@]}"; do
        folder_of "$name"
        [[ " ${folders_list[*]} " == *" $name "* && " ${made[*]} " != *" $name "* &&
            -d $folder ]] && made+=("$name")
    done
fi

# What stands at each path is removed before the file is written: a link there is replaced,
# never written through.
mkdir -p -- "${entry%/*}"
(cd -- "$here/share" && exec cp --parents --remove-destination -- "${written[@]:1}" "$data/") ||
    fail "could not write the icons and the completion under $data (the reason is above)"
text=
while IFS= read -r line; do
    case $line in
        Exec=*) text+=$exec_line$'\n'$try_line$'\n' ;;
        *) text+=$line$'\n' ;;
    esac
done <"$here/share/applications/$app_id.desktop"
text+="$made_key=$(IFS=';' && echo "${made[*]}")"
rm -f -- "$entry"
(set -o noclobber && printf '%s\n' "$text" >"$entry") ||
    fail "could not write $entry (the reason is above)"

[[ -z $ignored ]] || echo "$ignored."
echo "Vandrel is in the menu now: $entry starts $program."
echo "Its icons are under $data/icons/hicolor, and the completion of vandrel-pilot for bash in" \
    "$data/bash-completion/completions."
echo "Moved this folder? Run ./install.sh again. ./install.sh --uninstall takes all this away."
