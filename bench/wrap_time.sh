#!/usr/bin/env bash
# What `vandrel-pilot wrap` adds to the start and end of a game: `wrap -- true` against `true`, in
# a game folder of 20 pilots (the working folder, as Lutris and Heroic start the game), the two
# taking turns, each timed from its start to its exit. First the usual flight, after which every
# pilot has its copy already; then the first flight, every pilot copied before playing.
#   bash bench/wrap_time.sh build/bin/vandrel-pilot SAMPLE.plt [RUNS]
set -euo pipefail
tool=$(realpath "$1")
sample=$(realpath "$2")
runs=${3:-41}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" "$work/home"
touch "$work/game/XWingAlliance.exe"
for i in $(seq -w 1 20); do cp "$sample" "$work/game/PILOT$i.plt"; done
cd "$work/game"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_STATE_HOME="$work/home/state"

bare_true=$(command -v true)
now() { date +%s%N; }
# median NUMBERS...: the middle one, in ms.
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { printf "%.2f", a[int((NR + 1) / 2)] / 1e6 }'; }

measure() {  # FIRST: 1 to remove the copies before each run of wrap
    local wrapped=() bare=() t
    for ((i = 0; i < runs; i++)); do
        if [[ $1 == 1 ]]; then rm -rf "$XDG_DATA_HOME"; fi
        t=$(now); "$tool" wrap --quiet -- true; wrapped+=($(($(now) - t)))
        t=$(now); "$bare_true"; bare+=($(($(now) - t)))
    done
    printf '%-34s %10s %10s %10s\n' "$2" "$(median "${wrapped[@]}")" "$(median "${bare[@]}")" \
        "$(awk -v a="$(median "${wrapped[@]}")" -v b="$(median "${bare[@]}")" 'BEGIN { printf "%.2f", a - b }')"
}

"$tool" wrap --quiet -- true  # the copies made once
printf '%-34s %10s %10s %10s\n' "20 pilots, median of $runs" "wrap ms" "true ms" "added ms"
measure 0 "a flight, the copies there"
measure 1 "the first flight, 20 copies made"
