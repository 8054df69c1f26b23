#!/usr/bin/env bash
# Builds Zorbulon for a web browser: BUILD/site/ (default build-web/site/)
# then holds the page, the game's .js and .wasm, its packed pictures and
# fonts, and its tune. Serve that folder from any web server that gzips
# (README.md says how), for example
#   python3 tools/web/serve.py build-web/site 8000
# and open http://127.0.0.1:8000/ (add ?seed=N to fix the random source).
set -euo pipefail
# A command that fails stops the script; this says which, as some fail
# without a word.
trap 'echo "${BASH_SOURCE[0]}: line $LINENO: a command failed (status $?)" >&2' ERR
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
build=${1:-build-web}

bash tools/web/deps.sh
. tools/web/env.sh
# emscripten's library cache, copied from Debian's read-only one whenever
# it is missing, so a cache folder that kept only the prefix still builds
# (build-deps.sh makes the same copy for a prefix it builds).
if [ ! -f "$EM_CACHE/.copied" ]; then
  rm -rf "$EM_CACHE"
  mkdir -p "$(dirname "$EM_CACHE")"
  cp -a /usr/share/emscripten/cache "$EM_CACHE"
  touch "$EM_CACHE/.copied"
fi
prefix=$(bash tools/web/build-deps.sh | tail -n 1)
# A build folder made against an older prefix remembers where that one's
# libraries were: it starts afresh.
mkdir -p "$build"
if [ "$(cat "$build/web-prefix" 2>/dev/null)" != "$prefix" ]; then
  rm -f "$build/CMakeCache.txt"
fi
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORBULON_WERROR=ON -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
echo "$prefix" >"$build/web-prefix"
cmake --build "$build" -j"${JOBS:-2}"

echo "The page, in $build/site:"
(cd "$build/site" && for f in index.html zorbulon.js zorbulon.wasm zorbulon.data music.ogg; do
  printf '  %-14s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "$f")" "$(gzip -9 -c "$f" | wc -c)"
done)
