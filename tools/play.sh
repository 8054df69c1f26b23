#!/usr/bin/env bash
# Installs what is missing, builds the game (without its tests, so no
# GoogleTest is needed) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)" --target zorbulon data_folder
exec ./build/zorbulon "$@"
