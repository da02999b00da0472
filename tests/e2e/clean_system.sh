# Shared by the clean-system runs: a fresh Debian made with mmdebstrap from the package source apt
# uses here, the few mounts a program in it needs to reach an X server outside, and their undoing;
# then the stories both tell there. Sourced first: it brings x11.sh and a scratch folder `work`,
# and takes over the exit trap, so that the system is unmounted before anything of it is removed.
source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"
work=$(mktemp -d)

system_root=
system_mounts=()
# What the run was given: the archive or package under test, and a pilot.
given=
pilot=

# begin_clean_system USAGE ARG...: the run's two arguments, as root and with its tools, or a
# usage error, or a skip.
begin_clean_system() {
    local usage=$1
    shift
    [[ $# -eq 2 ]] || { echo "usage: $usage" >&2; exit 2; }
    given=$(realpath "$1")
    pilot=$(realpath "$2")
    require_root
    require_tools mmdebstrap Xvfb xdotool
}

# The Debian mirror that this machine's apt uses (its deb822 or one-line sources), unless
# VANDREL_DEBIAN_MIRROR names another.
debian_mirror() {
    if [[ -n ${VANDREL_DEBIAN_MIRROR:-} ]]; then
        echo "$VANDREL_DEBIAN_MIRROR"
        return
    fi
    local mirror
    mirror=$({
        sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | tr ' ' '\n'
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; break } }' \
            /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
    } | grep -E '/debian/?$' | head -n 1) || true
    echo "${mirror:-http://deb.debian.org/debian}"
}

# make_system SUITE ROOT WHAT [MMDEBSTRAP-OPTION...]: a minimal Debian SUITE in ROOT with WHAT
# (words for the messages) in it, timed.
make_system() {
    local suite=$1 root=$2 what=$3 mirror start
    shift 3
    mirror=$(debian_mirror)
    # apt's own downloader, present wherever apt is: a mirror without the suite fails here with
    # its address, not later inside mmdebstrap's log.
    /usr/lib/apt/apt-helper download-file "$mirror/dists/$suite/Release" "$work/Release" \
        >"$work/release.log" 2>&1 ||
        fail "the mirror $mirror does not serve Debian $suite ($(tail -n 1 "$work/release.log")):" \
            "set VANDREL_DEBIAN_MIRROR to one that does"
    system_root=$root
    start=$SECONDS
    mmdebstrap --variant=minbase --mode=root --quiet "$@" "$suite" "$root" "$mirror" \
        >"$work/mmdebstrap.log" 2>&1 || {
        sed 's/^/mmdebstrap: /' "$work/mmdebstrap.log" >&2
        fail "mmdebstrap could not make Debian $suite with $what from $mirror (its log is above)"
    }
    step "Debian $suite with $what made in $((SECONDS - start)) s ($(du -sm "$root" | cut -f1) MB)"
}

# in_system COMMAND...: runs a command inside the system as its user `player`, at home.
in_system() {
    chroot --userspec=4242:4242 "$system_root" env -i HOME=/home/player USER=player \
        PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 DISPLAY="${DISPLAY:-}" \
        XDG_RUNTIME_DIR=/run/user/4242 \
        sh -c 'cd "$HOME" && exec "$@"' sh "$@"
}

add_player() {
    chroot "$system_root" useradd --uid 4242 --user-group --create-home --shell /bin/bash player ||
        fail "could not add the user player to $system_root"
    # What a desktop session's login makes.
    install -d -m 700 -o 4242 -g 4242 "$system_root/run/user/4242"
}

# give_player FILE NAME: a copy of FILE in the player's home, the player's own as a download is.
give_player() {
    install -o 4242 -g 4242 -m 644 "$1" "$system_root/home/player/$2"
}

# What a program with a window needs from outside: /proc (Qt finds its own folder through
# /proc/self/exe) and the X server's socket.
mount_for_display() {
    local point
    for point in /proc /tmp/.X11-unix; do
        mkdir -p "$system_root$point"
        mount --bind "$point" "$system_root$point" || fail "could not bind-mount $point"
        system_mounts+=("$system_root$point")
    done
}

# Unmounts in reverse order; the system's folder is removed only once nothing is mounted in it,
# or it would take the machine's /proc with it.
clean_system_cleanup() {
    local status=$? i mounted=0
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    for ((i = ${#system_mounts[@]} - 1; i >= 0; i--)); do
        umount "${system_mounts[i]}" 2>/dev/null || umount --lazy "${system_mounts[i]}" ||
            echo "e2e: could not unmount ${system_mounts[i]}" >&2
    done
    if [[ -n $system_root && -d $system_root ]]; then
        findmnt --list --noheadings --output TARGET | grep -q "^$system_root/" && mounted=1
        if ((mounted)); then
            echo "e2e: $system_root still has something mounted: left in place" >&2
        else
            rm -rf "$system_root"
        fi
    fi
    x11_cleanup
    exit "$status"
}
trap clean_system_cleanup EXIT
# A step of the script itself that fails says which, rather than ending the run without a word.
trap 'fail "${BASH_SOURCE[0]##*/} line $LINENO: \"$BASH_COMMAND\" failed"' ERR
# Interrupted or stopped, it unmounts all the same.
trap 'exit 130' INT
trap 'exit 143' TERM

# check_libraries LABEL FILE...: every library the files need resolves inside the system; else
# names each missing one.
check_libraries() {
    local label=$1 file missing
    shift
    for file in "$@"; do
        missing=$(chroot "$system_root" ldd "$file" 2>&1 | awk '/not found/ { print $1 }' |
            sort -u | paste -sd ' ') || true
        [[ -z $missing ]] || fail "$label: $file needs $missing, found neither in its RUNPATH" \
            "nor in the system"
    done
}

# Screenshots for a person to look at, when VANDREL_SCREENSHOTS names a folder.
screenshot() {
    [[ -n ${VANDREL_SCREENSHOTS:-} ]] || return 0
    sleep 1
    import -window root "$VANDREL_SCREENSHOTS/$1.png" &&
        step "screenshot: $VANDREL_SCREENSHOTS/$1.png"
}

window_titles() {
    local id
    for id in $(visible_windows); do printf '"%s" ' "$(xdotool getwindowname "$id")"; done
}

# editor_story LABEL PILOT COMMAND...: the editor as a player starts it on a pilot in the home
# folder: the About window first, then the main window with the pilot, closed with File > Exit.
# What it printed is shown: a missing font or plugin shows there first.
editor_story() {
    local label=$1 pilot=$2 about main
    shift 2
    start_app "$@" "$pilot"
    about=$(wait_window "^About Vandrel$")
    step "$label: About window shown"
    screenshot "$label-about"
    keys "$about" Return
    main=$(find_window "^Vandrel - $pilot$") || {
        screenshot "$label-failed"
        fail "$label: no main window titled 'Vandrel - $pilot'; shown: $(window_titles)"
    }
    # The window's icon is the program's own PNG, decoded by the libpng in use; the program sets
    # it once the window is up.
    if command -v xprop >/dev/null; then
        for _ in $(seq 50); do
            [[ $(xprop -id "$main" _NET_WM_ICON) == *"Icon ("* ]] && break
            sleep 0.1
        done
        [[ $(xprop -id "$main" _NET_WM_ICON) == *"Icon ("* ]] ||
            fail "$label: the main window has no icon"
    fi
    step "$label: main window shown with $pilot and its icon; File > Exit"
    screenshot "$label-main"
    menu "$main" f x
    wait_app_exit
    if [[ -s $work/vandrel.log ]]; then
        sed "s/^/$label: the editor said: /" "$work/vandrel.log"
    fi
}

require_root() {
    [[ $(id -u) -eq 0 ]] || { echo "SKIP: making a system with mmdebstrap needs root"; exit 77; }
}

# tool_shows_pilot LABEL COMMAND...: the tool, as the player starts it, shows the run's pilot,
# given to the player as SAMPLE.plt, by its name, and leaves it as it was.
tool_shows_pilot() {
    local label=$1 shown
    shift
    give_player "$pilot" SAMPLE.plt
    shown=$(in_system "$@" show SAMPLE.plt) || fail "$label: vandrel-pilot show failed: $shown"
    grep -q '^name: ' <<<"$shown" || fail "$label: vandrel-pilot show printed no name: $shown"
    cmp -s "$pilot" "$system_root/home/player/SAMPLE.plt" ||
        fail "$label: vandrel-pilot show changed the pilot"
    step "$label: vandrel-pilot show: $(grep '^name: ' <<<"$shown")"
}

# editor_shows_pilot LABEL COMMAND...: the editor's story on an X server outside, on the pilot
# tool_shows_pilot gave, which it leaves as it was.
editor_shows_pilot() {
    local label=$1
    shift
    start_xvfb
    mount_for_display
    editor_story "$label" SAMPLE.plt in_system "$@"
    cmp -s "$pilot" "$system_root/home/player/SAMPLE.plt" ||
        fail "$label: the editor changed the pilot it only showed"
}
