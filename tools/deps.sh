#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the game's build, tests and
# benchmarks need and this machine lacks, and any other packages named
# (the web build's, say). Does nothing when all is there.
#   tools/deps.sh [--test] [PACKAGE...]
set -euo pipefail
test=0
if [ "${1:-}" = "--test" ]; then
  test=1
  shift
fi

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libturbojpeg0-dev libgif-dev libpng-dev fonts-liberation2 libxdamage-dev
  nlohmann-json3-dev libgtest-dev
)
if [ "$test" = 1 ]; then
  # The end-to-end checks open real windows on a virtual display, press
  # keys and click there, and take screenshots.
  packages+=(xvfb xauth xdotool x11-utils openbox imagemagick python3)
  # The installed game's checks: its metadata, manual and Debian package.
  packages+=(desktop-file-utils appstream groff man-db dpkg-dev file)
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
