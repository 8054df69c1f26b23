#!/usr/bin/env bash
# The layers as the folders show them: the forms runtime stands alone, the
# media loading knows no form's game, and the platforms (what both SDL
# platforms share, the desktop, the web page) draw and feed any forms
# without knowing which game they belong to. Fails on any include that
# reaches past a layer's own.
#   tests/layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
failures=0
# folder: the project headers its files may include.
check() {
  local folder=$1 allowed=$2 file line
  while IFS= read -r line; do
    file=${line%%:*}
    header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
    # A name with no folder is one of the folder's own.
    if [[ $header == */* ]] && ! grep -qE "^($allowed)" <<<"$header"; then
      echo "FAIL: $file includes $header"
      failures=$((failures + 1))
    fi
  done < <(grep -HE '^\s*#\s*include\s+"' "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true)
}
check runtime 'runtime/'
check media 'runtime/|media/'
check sdl 'runtime/|media/|sdl/|script/Command\.h$'
check desktop 'runtime/|media/|sdl/|desktop/|script/Command\.h$'
check web 'runtime/|media/|sdl/|web/|script/Command\.h$'
[ "$failures" -eq 0 ] && echo "every layer includes only what it may"
exit $((failures > 0))
