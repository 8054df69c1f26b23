# Sourced by the web build's scripts: where the web libraries are kept, and
# what Debian's emscripten needs to work from a copy of its library cache.
web_cache=${ZORBULON_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorbulon-web}
# Debian's cache is read-only; emscripten builds what it lacks into a copy.
export EM_CACHE="$web_cache/em-cache"
export EM_FROZEN_CACHE=
# emcc's linker runs on node with Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs
