#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests, the headless scripts, the monkey, the checks in a real window under
# Xvfb, and the installed game and its Debian package. Then builds again in
# build-asan/ with the address and undefined-behaviour sanitizers (assertions
# on) and runs every test but the real-window ones there. --quick skips the
# sanitizer stage.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=1
case "${1-}" in
--quick) sanitize=0 ;;
"") ;;
*)
  echo "usage: tools/test.sh [--quick]" >&2
  exit 2
  ;;
esac
jobs=$(nproc)
bash tools/deps.sh --test
cmake -S . -B build -DBUILD_TESTING=ON -DZORBULON_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
bash tests/install/check_install.sh build
if [ "$sanitize" = 1 ]; then
  export UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1
  cmake -S . -B build-asan -DBUILD_TESTING=ON -DZORBULON_WERROR=ON -DZORBULON_SANITIZE=ON >/dev/null
  cmake --build build-asan -j"$jobs"
  ctest --test-dir build-asan --output-on-failure -j"$jobs" --label-exclude window
fi
