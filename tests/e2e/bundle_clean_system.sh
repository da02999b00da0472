#!/usr/bin/env bash
# The portable bundle as a player on another Linux meets it: unpacked into a fresh Debian 13 (a
# newer glibc than the build's) that has the desktop libraries the bundle takes from the system
# and no Qt; there the tool shows a pilot, install.sh adds the menu entry and takes it away, and
# the editor starts on an X server outside. Without libopengl0, install.sh names what to install
# and writes nothing.
#   bundle_clean_system.sh ARCHIVE PILOT     (as root; the archive of the linux-bundle target)
set -euo pipefail
source "$(dirname "$0")/clean_system.sh"
begin_clean_system "bundle_clean_system.sh ARCHIVE PILOT" "$@"
require_tools readelf
archive=$given

# Only what the bundle takes from the system (its README's list), and a font.
desktop=(libc6 libstdc++6 zlib1g
    libx11-6 libx11-xcb1 libsm6 libice6 libxcb1 libxcb-glx0 libxcb-randr0 libxcb-render0
    libxcb-shape0 libxcb-shm0 libxcb-sync1 libxcb-xfixes0 libxcb-xinerama0 libxcb-xinput0
    libxcb-xkb1 libxkbcommon0
    libgl1 libegl1 libopengl0 libfontconfig1 libfreetype6 libglib2.0-0t64 libdbus-1-3
    fonts-dejavu-core)

name=$(tar -tzf "$archive" | cut -d/ -f1 | sort -u)
[[ $(wc -l <<<"$name") -eq 1 ]] || fail "$archive holds more than one top folder: $name"
step "bundle: $(basename "$archive") ($(($(stat -c %s "$archive") / 1000000)) MB), folder $name/"

make_system trixie "$work/trixie" "the desktop libraries" \
    --include="$(IFS=,; echo "${desktop[*]}")"
root=$system_root
qt=$(find "$root/usr/lib" -name 'libQt*' -print -quit)
[[ -z $qt ]] ||
    fail "the Debian 13 system has Qt (${qt#"$root"}): it would hide what the bundle lacks"
glibc=$(chroot "$root" ldd --version | sed -n '1s/.* //p')
step "bundle: Debian 13 has glibc $glibc and no Qt"

add_player
give_player "$archive" "$(basename "$archive")"
in_system tar -xzf "$(basename "$archive")" || fail "the archive did not unpack in Debian 13"
top=/home/player/$name
step "bundle: unpacked as the user player into ~/$name"

# Each program, plugin and carried library must find all it needs in the bundle or the system.
mapfile -t elves < <(cd "$root$top" && find . -type f \( -name '*.so*' -o -perm -u+x \) \
    -exec sh -c 'head -c 4 "$1" | grep -q ELF' sh {} \; -print | sed "s|^\.|$top|" | sort)
check_libraries "bundle" "${elves[@]}"
for elf in "${elves[@]}"; do
    runpath=$(readelf -d "$root$elf" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
    [[ -z $runpath || $runpath == '$ORIGIN'* ]] ||
        fail "bundle: ${elf#"$top"/} looks for libraries in $runpath, outside the bundle"
done
step "bundle: ${#elves[@]} programs and libraries find all they need (RUNPATHs from \$ORIGIN)"

tool_shows_pilot bundle "$top/vandrel-pilot"
for file in share/man/man1/vandrel.1.gz share/man/man1/vandrel-pilot.1.gz \
    share/bash-completion/completions/vandrel-pilot; do
    [[ -f $root$top/$file ]] || fail "bundle: $file is missing"
done
step "bundle: carries the manual pages and the completion"

# A system without a library the bundle takes from it: install.sh says which and what holds it,
# before it writes anything.
home_files() { (cd "$root/home/player" && find . | sort); }
before=$(home_files)
opengl=$root/usr/lib/x86_64-linux-gnu/libOpenGL.so.0
mv "$opengl" "$work/libOpenGL.so.0"
refused=$(in_system "$top/install.sh" 2>&1) && fail "install.sh succeeded without libOpenGL.so.0"
mv "$work/libOpenGL.so.0" "$opengl"
[[ $refused == *libOpenGL.so.0* && $refused == *libopengl0* && $refused == *libglvnd-opengl* ]] ||
    fail "install.sh without libOpenGL.so.0 did not name it and its packages: $refused"
[[ $(home_files) == "$before" ]] || fail "install.sh wrote into the home although it refused"
step "bundle: without libOpenGL.so.0, install.sh named libopengl0 and wrote nothing"

# install.sh adds exactly the menu entry, the icons and the completion, and --uninstall takes
# exactly those away, and the folders it made.
in_system "$top/install.sh" >/dev/null || fail "install.sh failed"
entry=$root/home/player/.local/share/applications/io.github.vandrel.Vandrel.desktop
[[ -f $entry ]] || fail "install.sh wrote no desktop entry"
grep -qxF "Exec=\"$top/vandrel\" %f" "$entry" ||
    fail "the desktop entry starts $(grep ^Exec= "$entry"), not the bundle's vandrel"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate --no-hints "$entry" || fail "the desktop entry install.sh wrote is not valid"
fi
expected=$({
    echo ./.local/share/applications/io.github.vandrel.Vandrel.desktop
    echo ./.local/share/bash-completion/completions/vandrel-pilot
    for side in 16 24 32 48 64 128 256; do
        echo "./.local/share/icons/hicolor/${side}x$side/apps/vandrel.png"
    done
} | sort)
added=$(comm -13 <(echo "$before") <(home_files) | while read -r path; do
    [[ -d $root/home/player/$path ]] || echo "$path"
done)
[[ $added == "$expected" ]] ||
    fail "install.sh wrote $(paste -sd ' ' <<<"$added"), not just the menu entry, the 7 icons" \
        "and the completion"
[[ -z $(comm -23 <(echo "$before") <(home_files)) ]] || fail "install.sh removed files"
step "bundle: install.sh added the menu entry, the 7 icons and the completion, nothing else"
in_system "$top/install.sh" --uninstall >/dev/null || fail "install.sh --uninstall failed"
[[ $(home_files) == "$before" ]] ||
    fail "install.sh --uninstall left $(comm -13 <(echo "$before") <(home_files))"
step "bundle: install.sh --uninstall took them away, and the folders it made"

editor_shows_pilot bundle "$top/vandrel"
step "bundle: passed on Debian 13"
