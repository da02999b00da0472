#!/usr/bin/env bash
# The .deb as a Debian 12 user meets it: installed with apt into a fresh Debian 12, its Depends
# alone bringing everything it needs (no Recommends); there the tool shows a pilot and the
# editor starts on an X server outside.
#   deb_clean_system.sh PACKAGE PILOT     (as root)
set -euo pipefail
package=$(realpath "$1")
pilot=$(realpath "$2")
work=$(mktemp -d)
here=$(dirname "$0")
source "$here/x11.sh"
source "$here/clean_system.sh"
require_root
require_tools mmdebstrap Xvfb xdotool

file=$(basename "$package")
step "deb: $file"
install="env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends"
make_system bookworm "$work/bookworm" "$file installed by apt" \
    --customize-hook="copy-in $package /root" \
    --customize-hook="chroot \"\$1\" $install /root/$file" \
    --customize-hook="rm \"\$1/root/$file\""
root=$system_root
[[ $(chroot "$root" dpkg -s vandrel 2>/dev/null) == *"Status: install ok installed"* ]] ||
    fail "apt reported success, but the package vandrel is not installed in Debian 12"

plugin=/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so
[[ -f $root$plugin ]] ||
    fail "deb: Qt's X11 platform plugin $plugin did not come with the package's Depends"
check_libraries "deb" /usr/bin/vandrel /usr/bin/vandrel-pilot "$plugin"
step "deb: installed; the programs and Qt's X11 plugin find everything they need"

add_player
give_player "$pilot" SAMPLE.plt
shown=$(in_system vandrel-pilot show SAMPLE.plt) || fail "vandrel-pilot show failed: $shown"
grep -q '^name: ' <<<"$shown" || fail "vandrel-pilot show printed no name: $shown"
step "deb: vandrel-pilot show: $(grep '^name: ' <<<"$shown")"

start_xvfb
mount_for_display
editor_story "deb" SAMPLE.plt in_system vandrel
cmp -s "$pilot" "$root/home/player/SAMPLE.plt" || fail "the editor changed the pilot it only showed"
step "deb: passed on Debian 12"
