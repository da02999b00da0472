#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time (default 30 s) on a copy of
# its seed corpus. Fails on any crash; prints how many inputs each target tried.
#   bash fuzz/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in pilot cp1252 jpeg; do
    mkdir -p "$work/$target"
    cp fuzz/corpus/$target/* "$work/$target/"
    log=$work/$target.log
    if ! build-fuzz/fuzz/${target}_fuzzer -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$work/$target-" "$work/$target" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz: ${target}_fuzzer FAILED" >&2
        exit 1
    fi
    runs=$(grep -m1 -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$')
    echo "fuzz: ${target}_fuzzer: ${runs} inputs in ${seconds} s, no crash"
done
