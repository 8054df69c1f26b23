#!/usr/bin/env bash
# Builds the game's Debian package: the game alone, without its tests, in
# Debian's games layout (/usr/games/zorbulon, /usr/share/games/zorbulon)
# with Debian's hardening flags, then packed by cpack. Prints the package's
# path last.
#   tools/package.sh [BUILD_DIR [CMAKE_OPTION...]]   (BUILD_DIR: build-package in the source tree)
# Needs what `tools/deps.sh --package` installs.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$src/build-package}")
shift || true
cd "$src"
cmake -S . -B "$build" -DZORBULON_DEBIAN_PACKAGE=ON -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/zorbulon_*.deb
(cd "$build" && cpack -G DEB) >"$build/cpack.log" 2>&1 || {
  cat "$build/cpack.log" >&2
  exit 1
}
debs=("$build"/zorbulon_*.deb)
[ -f "${debs[0]}" ] || {
  echo "cpack made no package in $build" >&2
  exit 1
}
echo "${debs[0]}"
