#!/usr/bin/env bash
# Builds and runs the benchmarks: load and save against bare system calls, finding the pilots in
# a home with and without 50,000 more folders, with a Steam list of 150,000 libraries against one
# of 15,000, the Load dialog's game folders against an empty home, the Pilots window filled from
# 1,500 game folders against its model alone, start-up and memory against a bare Qt program, and
# the tool's memory restoring over damaged pilots of any size, and what `wrap` adds to a game's
# start and end.
# Prints the figures and their ratios; fails only if it cannot run.
#   bash bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
install_missing libbenchmark-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDREL_BENCHMARKS=ON >/dev/null
cmake --build build -j"$(nproc)" --target io_bench find_bench startup_bench startup_probe_vandrel startup_probe_bare \
    vandrel-pilot
echo "== $(date -u '+%Y-%m-%d') on $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
build/bench/io_bench --benchmark_min_time=0.5
echo
build/bench/find_bench --benchmark_min_time=0.5
echo
build/bench/startup_bench build/bench/startup_probe_vandrel build/bench/startup_probe_bare
echo
bash bench/restore_memory.sh build/bin/vandrel-pilot
echo
bash bench/wrap_time.sh build/bin/vandrel-pilot build/samples/SAMPLE.plt
