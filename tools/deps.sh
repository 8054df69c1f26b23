#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks to build the
# game, and with --package to make its Debian package, with --test to run
# every test and the benchmark (the install checks make the package too),
# plus any other packages named (the web build's, say). Does nothing when
# all is there. Installing needs root: run it as root, or as a user who may
# use sudo.
#   tools/deps.sh [--test] [--package] [PACKAGE...]
set -euo pipefail
test=0
package=0
while [ $# -gt 0 ]; do
  case "$1" in
  --test) test=1 package=1 ;;
  --package) package=1 ;;
  *) break ;;
  esac
  shift
done

# The game alone (a build with -DBUILD_TESTING=OFF).
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libturbojpeg0-dev libgif-dev libpng-dev fonts-liberation2 nlohmann-json3-dev
)
if [ "$package" = 1 ]; then
  # cpack's dependencies from the linked libraries (dpkg-shlibdeps, which
  # needs file), Debian's build flags, and Debian's own package checker.
  packages+=(dpkg-dev file lintian)
fi
if [ "$test" = 1 ]; then
  # The tests (GoogleTest; SDL2_image reads pictures another way) and the
  # benchmark (X's DAMAGE extension).
  packages+=(libgtest-dev libsdl2-image-dev libxdamage-dev)
  # The end-to-end checks open real windows on a virtual display, press
  # keys and click there, and take screenshots.
  packages+=(xvfb xauth xdotool x11-utils openbox imagemagick python3)
  # The installed game's checks: its metadata and manual.
  packages+=(desktop-file-utils appstream groff man-db)
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
install=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "tools/deps.sh: run it as root to install ${missing[*]}" >&2
    exit 1
  }
  install=(sudo "${install[@]}")
fi
"${install[@]}" update -qq
"${install[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
