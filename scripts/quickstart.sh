#!/usr/bin/env bash
# Installs what Vandrel needs on Debian 12 (only what is missing), builds it, and then either starts
# the editor or runs every test.
#   bash scripts/quickstart.sh run    build and start the editor
#   bash scripts/quickstart.sh test   build and run the whole test suite
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
if [[ $mode != run && $mode != test ]]; then
    echo "usage: bash scripts/quickstart.sh run|test" >&2
    exit 2
fi

packages=(
    build-essential cmake
    qt6-base-dev libgl-dev libjpeg-dev
    nlohmann-json3-dev libcli11-dev
    libgtest-dev librapidcheck-dev
    fonts-dejavu-core
)
# The test suite also drives the real editor on a virtual X server.
[[ $mode == test ]] && packages+=(xvfb xdotool)

source scripts/lib/packages.sh
install_missing "${packages[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

if [[ $mode == run ]]; then
    exec build/bin/vandrel
fi
ctest --test-dir build --output-on-failure -j"$(nproc)"
