#!/usr/bin/env bash
# Installs, from Debian's packages, what the Windows build needs beyond the
# desktop's: the mingw-w64 cross-compilers, ImageMagick for the icon, NSIS
# for the installer and Wine to run the tests. With --test, also what the
# Windows checks need to play the game in a real window. Does nothing when
# all is there.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  imagemagick nsis wine wine64 dpkg-dev)
if [ "${1:-}" = "--test" ]; then
  packages+=(xvfb xauth xdotool x11-utils openbox)
fi
bash tools/deps.sh "${packages[@]}"
