#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time (default 30 s) on a copy of
# its seed corpus. Fails on any crash; prints how many inputs each target tried.
# The pilot fuzzer searches in a build with UndefinedBehaviorSanitizer alone: every input it runs
# allocates pilots of 152 KB, which AddressSanitizer maps and unmaps each time, several times slower.
# Every input its search kept is then run once more under AddressSanitizer too.
#   bash fuzz/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
cmake --preset fuzz-fast >/dev/null
cmake --build --preset fuzz-fast -j"$(nproc)" --target pilot_fuzzer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# fuzz TARGET BUILD ARGS...: runs the target of that build on its corpus in the work folder.
fuzz() {
    local target=$1 build=$2
    shift 2
    local log=$work/$target.log
    if ! "$build/fuzz/${target}_fuzzer" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/$target-" "$@" "$work/$target" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz: ${target}_fuzzer FAILED" >&2
        exit 1
    fi
}
runs() { grep -m1 -oE '^stat::number_of_executed_units: *[0-9]+' "$1" | grep -oE '[0-9]+$'; }

for target in pilot cp1252 jpeg keyvalues launcher_json; do
    mkdir -p "$work/$target"
    cp fuzz/corpus/$target/* "$work/$target/"
    if [[ $target == pilot ]]; then
        fuzz pilot build-fuzz-fast -max_total_time="$seconds"
        echo "fuzz: pilot_fuzzer: $(runs "$work/pilot.log") inputs in ${seconds} s, no crash"
        fuzz pilot build-fuzz -runs=0
        echo "fuzz: pilot_fuzzer: the $(ls "$work/pilot" | wc -l) inputs kept, under" \
            "AddressSanitizer, no crash"
    else
        fuzz "$target" build-fuzz -max_total_time="$seconds"
        echo "fuzz: ${target}_fuzzer: $(runs "$work/$target.log") inputs in ${seconds} s, no crash"
    fi
done
