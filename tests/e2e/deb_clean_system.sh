#!/usr/bin/env bash
# The .deb as a Debian 12 user meets it: installed with apt into a fresh Debian 12, its Depends
# alone bringing everything it needs (no Recommends); there the tool shows a pilot and the
# editor starts on an X server outside.
#   deb_clean_system.sh PACKAGE PILOT     (as root)
set -euo pipefail
source "$(dirname "$0")/clean_system.sh"
begin_clean_system "deb_clean_system.sh PACKAGE PILOT" "$@"
package=$given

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
tool_shows_pilot deb vandrel-pilot
editor_shows_pilot deb vandrel
step "deb: passed on Debian 12"
