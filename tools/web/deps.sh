#!/usr/bin/env bash
# Installs, from Debian's packages, what the web build and its tests need
# beyond the desktop's: emscripten, and Chromium for the browser test. Does
# nothing when all is there. With --test, also the browser test's node
# packages, exactly as package-lock.json lists them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bash tools/deps.sh

packages=(emscripten dpkg-dev python3)
if [ "${1:-}" = "--test" ]; then
  packages+=(chromium)
  # npm comes with some builds of node; Debian ships it on its own.
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "${1:-}" = "--test" ] && [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts)
fi
