#!/usr/bin/env bash
# Installs, from Debian's packages, what the web build and its tests need
# beyond the desktop's: emscripten, oggenc for the page's music, and
# Chromium for the browser tests. Does nothing when all is there. With
# --test, also the browser tests' node packages, exactly as
# package-lock.json lists them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
packages=(emscripten dpkg-dev python3 vorbis-tools)
if [ "${1:-}" = "--test" ]; then
  packages+=(chromium)
  # npm comes with some builds of node; Debian ships it on its own.
  command -v npm >/dev/null || packages+=(npm)
fi
bash tools/deps.sh "${packages[@]}"

if [ "${1:-}" = "--test" ] && [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts)
fi
