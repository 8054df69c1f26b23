#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests, the headless scripts and the checks in a real window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh --test
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
