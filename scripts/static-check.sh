#!/usr/bin/env bash
# clang-tidy over every source under src/ of a configured build, with the checks of .clang-tidy
# (faults, not taste); any finding fails. Usage: bash scripts/static-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source scripts/lib/packages.sh
install_missing clang-tidy
# The editor's generated sources (moc, resources) must exist before their includers are checked.
cmake --build "$build" -j"$(nproc)" >/dev/null
run-clang-tidy -quiet -p "$build" -j"$(nproc)" "^$PWD/src/" >"$build/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u >&2
    echo "static check: clang-tidy found the above" >&2
    exit 1
}
sources=$(grep -c "\"file\": \"$PWD/src/" "$build/compile_commands.json")
echo "static check: clang-tidy clean over $sources sources of src/"
