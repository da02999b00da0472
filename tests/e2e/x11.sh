# Shared by the real-display scripts: a virtual X server of their own and a few xdotool helpers.
# The caller sets `work` to a scratch folder first.

xvfb_pid=
app_pid=
# Waits for the server to be gone: a server still shutting down would remove the socket of the
# next one that took its display number.
x11_cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap x11_cleanup EXIT

require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
    done
}

step() { echo "e2e: $*"; }
fail() {
    echo "e2e: FAILED: $*" >&2
    [[ -s $work/vandrel.log ]] && sed 's/^/vandrel: /' "$work/vandrel.log" >&2
    exit 1
}

# Xvfb picks a free display itself and writes its number once it accepts connections.
# -noreset: by default the server resets each time its last client leaves, and drops a client
# that is connecting meanwhile ("could not connect to display"). Between two starts of the editor
# the only clients are xdotool's searches, each one the last to leave.
#   start_xvfb [WIDTHxHEIGHT]   (1024x768 unless given)
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$(head -n 1 "$work/display")
    unset QT_QPA_PLATFORM
}

start_app() {
    "$@" >"$work/vandrel.log" 2>&1 &
    app_pid=$!
}

# Waits for a visible window whose title matches, and prints its id. Generous: a loaded CI machine
# can be slow to start a program.
wait_window() {
    find_window "$1" || fail "no window titled '$1'"
}

# The same, but leaves the failure to the caller.
find_window() {
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Focuses a window (there is no window manager to activate it) and presses keys, one by one.
keys() {
    local win=$1
    shift
    xdotool windowfocus --sync "$win"
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.15
    done
}

visible_windows() { xdotool search --onlyvisible --class vandrel 2>/dev/null | sort; }

# Opens a menu with its access key and picks an item with its own, each key only once the
# menu has answered the last one, so that no key press reaches the wrong window.
menu() { # window menu-key item-key
    local before popup=
    before=$(visible_windows)
    xdotool windowfocus --sync "$1"
    xdotool key "alt+$2"
    for _ in $(seq 300); do
        popup=$(comm -13 <(echo "$before") <(visible_windows) | head -n 1)
        [[ -n $popup ]] && break
        sleep 0.1
    done
    [[ -n $popup ]] || fail "the menu did not open"
    xdotool key "$3"
    for _ in $(seq 300); do
        visible_windows | grep -qx "$popup" || return 0
        sleep 0.1
    done
    fail "the menu did not close"
}

wait_app_exit() {
    for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "the editor did not exit"
    wait "$app_pid" || fail "the editor exited with an error"
    app_pid=
}
