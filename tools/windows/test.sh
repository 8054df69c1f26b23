#!/usr/bin/env bash
# The Windows build's checks, under Wine: builds the game and its unit
# tests with mingw-w64 and runs the tests; checks that --help, the
# headless route scripts' dumps and every screen's snapshot are byte for
# byte and pixel for pixel the Linux build's; runs scripts, pictures and
# music from folders whose names have spaces and letters beyond ASCII, and
# the game unpacked from its zip; plays a whole game in a real window with
# the keyboard; and installs, runs and uninstalls the installer silently.
# Screenshots go to build-windows/windows-check/ to be looked at.
set -euo pipefail
# A command that fails stops the script; this says which, as some fail
# without a word.
trap 'echo "${BASH_SOURCE[0]}: line $LINENO: a command failed (status $?)" >&2' ERR
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
started=$SECONDS
build=build-windows
bash tools/windows/deps.sh --test
bash tools/windows/build.sh --with-tests "$build"
version=$(sed -n 's/^project(zorbulon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
exe="$build/zorbulon.exe"

# The Linux build to compare with: tools/test.sh's, or one of our own.
linux=build/zorbulon
if [ ! -x "$linux" ]; then
  cmake -S . -B build-windows-linux -DZORBULON_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
  cmake --build build-windows-linux -j"${JOBS:-2}" --target zorbulon data_folder
  linux=build-windows-linux/zorbulon
fi

out="$build/windows-check"
rm -rf "$out"
mkdir -p "$out"
# A Wine prefix of our own, made afresh: no sound card (SDL's dummy
# driver), no Mono or Gecko to offer, and no Wine chatter in the output.
export WINEPREFIX="$PWD/$out/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" SDL_AUDIODRIVER=dummy
export LANG=C.UTF-8
wine_ready() { wineboot --init >/dev/null 2>&1; wineserver -w; }
trap 'wineserver -k 2>/dev/null || true' EXIT
wine_ready

# --- The unit tests, each program run under Wine.
ctest --test-dir "$build" --output-on-failure -j"${JOBS:-2}"

# --- The program's words: help, version and a bad option, with the same
# bytes and exit status as on Linux.
same_run() { # same_run NAME ARGS...: the same output, errors and status from both builds
  local name=$1 status_l=0 status_w=0
  shift
  "$linux" "$@" >"$out/$name.linux" 2>"$out/$name.linux.err" || status_l=$?
  wine "$exe" "$@" >"$out/$name.windows" 2>"$out/$name.windows.err" || status_w=$?
  [ "$status_l" = "$status_w" ] || { echo "$name: exit status $status_w on Windows, $status_l on Linux"; exit 1; }
  cmp "$out/$name.linux" "$out/$name.windows" || { echo "$name: the output differs"; exit 1; }
  cmp "$out/$name.linux.err" "$out/$name.windows.err" || { echo "$name: the messages differ"; exit 1; }
}
same_run help --help
same_run version --version
same_run bad-option --no-such-option
same_run missing-script --headless --script "$out/none.script"
echo "the program says the same words with the same status"

# --- The route scripts' dumps, byte for byte. A dump names the music by
# its path, which each build would find in its own data folder: both are
# given the same.
for script in tests/scripts/*.script; do
  same_run "route-$(basename "$script" .script)" --headless --music assets/music.wav --script "$script"
done
echo "route scripts: $(ls tests/scripts/*.script | wc -l) dumps the same as Linux's"

# --- Every screen's snapshot, pixel for pixel: the README's pictures,
# drawn by each build into a folder of its own.
for system in linux windows; do
  mkdir -p "$out/snapshots-$system/docs/images"
done
(cd "$out/snapshots-linux" && "$OLDPWD/$linux" --headless --script "$OLDPWD/docs/snapshots.script" >/dev/null)
(cd "$out/snapshots-windows" && wine "$OLDPWD/$exe" --headless --script "$OLDPWD/docs/snapshots.script" >/dev/null)
count=0
for picture in "$out"/snapshots-linux/docs/images/*.png; do
  name=$(basename "$picture")
  differing=$(compare -metric AE "$picture" "$out/snapshots-windows/docs/images/$name" null: 2>&1) || true
  [ "$differing" = 0 ] || { echo "snapshot $name: $differing pixels differ from Linux's"; exit 1; }
  count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "no snapshots drawn"; exit 1; }
echo "snapshots: $count screens the same as Linux's, pixel for pixel"

# --- Names with spaces and letters beyond ASCII: the data folder, the
# script, the music and a snapshot.
odd="$out/Zorbulon für alle"
mkdir -p "$odd"
cp -r "$build/assets" "$odd/Bilder und Töne"
cp tests/scripts/bonus_route.script "$odd/Runde ü.script"
# A snapshot's name is one word: the script runs in the odd folder.
printf 'seed 11\nsnapshot Titel-é.png\n' >"$odd/Bild ß.script"
same_run odd-names --headless --assets "$odd/Bilder und Töne" --music "$odd/Bilder und Töne/music.wav" \
  --script "$odd/Runde ü.script"
(cd "$odd" && wine "$OLDPWD/$exe" --headless --assets "Bilder und Töne" --script "Bild ß.script")
differing=$(compare -metric AE "$odd/Titel-é.png" "$out/snapshots-linux/docs/images/title.png" null: 2>&1) || true
[ "$differing" = 0 ] || { echo "the title drawn from odd names: $differing pixels differ"; exit 1; }
echo "names with spaces and letters beyond ASCII: data folder, script, music and snapshot"

# --- The portable zip: unpacked anywhere, the game finds its data beside it.
unpacked="$out/Spiele ohne Installation"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$build/packages/zorbulon-$version-windows-x64.zip")
wine "$unpacked/zorbulon-$version/zorbulon.exe" --headless --music assets/music.wav \
  --script tests/scripts/short_route.script >"$out/zip.out"
cmp "$out/zip.out" "$out/route-short_route.linux"
echo "zip: the unpacked game plays the short route as Linux does"

# --- The real-window game, played with the keyboard. Wine's session so
# far had no display: it ends, and the game starts one on the virtual
# display.
wineserver -k || true
wineserver -w
bash tests/windows/window_game_test.sh "$exe" "$linux" "$out"
wineserver -w

# --- The installer, silent, in a prefix of its own: installed, played,
# uninstalled, with nothing left behind.
export WINEPREFIX="$PWD/$out/wine-install"
wine_ready
wine "$build/packages/zorbulon-$version-setup.exe" /S
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/Zorbulon"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zorbulon.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorbulon'
[ -f "$installed/zorbulon.exe" ] && [ -f "$installed/assets/fonts/LiberationSans-Regular.ttf" ] ||
  { echo "the installer did not install the game"; exit 1; }
[ -f "$shortcut" ] || { echo "no Start-menu shortcut"; exit 1; }
wine reg query "$key" >"$out/uninstall-entry.txt"
for value in DisplayName DisplayVersion Publisher DisplayIcon EstimatedSize UninstallString; do
  grep -q "$value" "$out/uninstall-entry.txt" || { echo "the uninstall entry has no $value"; exit 1; }
done
grep -q "DisplayVersion.*$version" "$out/uninstall-entry.txt" || { echo "the entry's version is not $version"; exit 1; }
wine "C:\\Program Files\\Zorbulon\\zorbulon.exe" --headless --music assets/music.wav \
  --script tests/scripts/bonus_route.script >"$out/installed.out"
cmp "$out/installed.out" "$out/route-bonus_route.linux"
wine "C:\\Program Files\\Zorbulon\\uninstall.exe" /S
wineserver -w
[ ! -e "$installed" ] || { echo "the uninstaller left:"; find "$installed"; exit 1; }
[ ! -e "$shortcut" ] || { echo "the uninstaller left the shortcut"; exit 1; }
! wine reg query "$key" >/dev/null 2>&1 || { echo "the uninstaller left the registry entry"; exit 1; }
echo "installer: installed silently with shortcut and entry, played, uninstalled leaving nothing"
echo "Windows build and tests: $((SECONDS - started)) s"
