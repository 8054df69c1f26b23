#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests, the headless scripts, the checks in a real window under Xvfb, and
# the installed game and its Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh --test
cmake -S . -B build -DBUILD_TESTING=ON -DZORBULON_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
bash tests/install/check_install.sh build
