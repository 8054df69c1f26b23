#!/usr/bin/env bash
# Builds Zorbulon for 64-bit Windows with Debian's mingw-w64. BUILD (default
# build-windows) then holds zorbulon.exe with its data folder, assets/,
# beside it, and BUILD/packages/ the two ways to hand it to a player:
#   zorbulon-VERSION-windows-x64.zip   unpack anywhere and run zorbulon.exe
#   zorbulon-VERSION-setup.exe         installs for every user, with a
#                                      Start-menu shortcut and an uninstaller
#   tools/windows/build.sh [--with-tests] [BUILD]
# --with-tests builds the unit tests too, to run under Wine (tools/windows/test.sh).
set -euo pipefail
# A command that fails stops the script; this says which, as some fail
# without a word.
trap 'echo "${BASH_SOURCE[0]}: line $LINENO: a command failed (status $?)" >&2' ERR
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
tests=OFF
if [ "${1:-}" = "--with-tests" ]; then
  tests=ON
  shift
fi
build=${1:-build-windows}

bash tools/windows/deps.sh
prefix=$(bash tools/windows/build-deps.sh | tail -n 1)
# A build folder made against an older prefix remembers where that one's
# libraries were: it starts afresh.
mkdir -p "$build"
if [ "$(cat "$build/windows-prefix" 2>/dev/null)" != "$prefix" ]; then
  rm -f "$build/CMakeCache.txt"
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORBULON_WERROR=ON -DBUILD_TESTING=$tests \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/windows/toolchain.cmake" -DZORBULON_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
echo "$prefix" >"$build/windows-prefix"
cmake --build "$build" -j"${JOBS:-2}"

# The program needs nothing but Windows' own libraries: each it names is
# one Wine, too, carries as part of Windows.
for dll in $(x86_64-w64-mingw32-objdump -p "$build/zorbulon.exe" | awk '/DLL Name:/ { print tolower($3) }'); do
  [ -f "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/$dll" ] ||
    { echo "zorbulon.exe needs $dll, which is not part of Windows" >&2; exit 1; }
done

# The packages, from the installed tree.
version=$(sed -n 's/^project(zorbulon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
packages="$PWD/$build/packages"
stage="$packages/zorbulon-$version"
rm -rf "$packages"
cmake --install "$build" --prefix "$stage" --strip >/dev/null
(cd "$packages" && cmake -E tar cf "zorbulon-$version-windows-x64.zip" --format=zip "zorbulon-$version")
# The uninstaller removes exactly the installed files, then each folder
# that is left empty, deepest first.
{
  (cd "$stage" && find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|')
  (cd "$stage" && find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|')
} >"$packages/installed-files.nsh"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILES_TO_REMOVE="$packages/installed-files.nsh" \
  -DICON="$PWD/$build/data/windows/zorbulon.ico" -DOUTFILE="$packages/zorbulon-$version-setup.exe" \
  data/windows/installer.nsi >/dev/null

echo "The Windows game, in $build/packages:"
(cd "$packages" && for f in "zorbulon-$version-windows-x64.zip" "zorbulon-$version-setup.exe"; do
  printf '  %-32s %9d bytes\n' "$f" "$(stat -c %s "$f")"
done)
