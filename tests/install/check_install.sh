#!/usr/bin/env bash
# The game as a player or a packager gets it: installed into a staging
# folder and moved elsewhere, and as Debian's package (built without the
# tests, in the games layout), checked by lintian and unpacked. Each copy is
# one program that must start from / and find its own data folder,
# pictures, music and fonts.
#   usage: check_install.sh BUILD_DIR
# With ZORBULON_APT_INSTALL=1 (CI's throwaway machine, as root) the .deb is
# also installed with apt-get, tried, and removed again.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
xvfb_pid=""
apt_installed=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$apt_installed" ] && DEBIAN_FRONTEND=noninteractive timeout 300 \
    apt-get remove -y -qq -o DPkg::Lock::Timeout=120 zorbulon >/dev/null 2>&1
  rm -rf "$tmp"
  return 0
}
trap cleanup EXIT

ok() { echo "ok   $*"; }
fail() {
  echo "FAIL $*" >&2
  exit 1
}

# plays_to_the_end ZORBULON: from /, plays a short game headless to the final
# screen and checks that the music it asked for is its own installed copy.
plays_to_the_end() {
  local last
  last=$(cd / && timeout 60 "$1" --headless --script "$src/tests/scripts/short_route.script" | tail -n 1) ||
    fail "$1 did not play the script through"
  python3 - "$last" "$2" <<'PY' || fail "$1: the run did not end on the final screen with its own music"
import json, sys
state, data = json.loads(sys.argv[1]), sys.argv[2]
final = state["forms"]["frmFinalScore"]
assert final["visible"] and final["controls"]["lblScore"]["caption"] == "3", final
assert state["sounds"] == [{"path": data + "/music.wav", "flags": 1}], state["sounds"]
PY
  ok "$1 plays to the final score, with its data from $2"
}

# snapshot ZORBULON PNG: from /, a headless run that draws the title into
# PNG, its pictures and its text loaded from the program's data folder.
snapshot() {
  printf 'snapshot %s\n' "$2" >"$tmp/snapshot.script"
  rm -f "$2"
  (cd / && timeout 60 "$1" --headless --script "$tmp/snapshot.script")
}

# The title as the build tree draws it, from the source's pictures and the
# fonts the build copied: every installed copy must draw the same pixels.
snapshot "$build/zorbulon" "$tmp/expected.png" || fail "$build/zorbulon could not draw a snapshot"

# draws_a_snapshot ZORBULON: the installed program draws the title exactly
# as the build tree does.
draws_a_snapshot() {
  snapshot "$1" "$tmp/title.png" || fail "$1 could not draw a snapshot"
  [ "$(head -c 4 "$tmp/title.png" | tail -c 3)" = PNG ] || fail "$1 wrote no snapshot"
  cmp -s "$tmp/expected.png" "$tmp/title.png" || fail "$1 draws the title unlike the build tree"
  ok "$1 draws the title as the build tree does"
}

# has_fonts DATA: both faces in the data folder's fonts/, and their licence
# beside them where they are copies (links to the system's faces leave the
# licence with the system's font package).
has_fonts() {
  local copies=0
  for face in Regular Bold; do
    file -bL "$1/fonts/LiberationSans-$face.ttf" | grep -q '^TrueType Font data' ||
      fail "no LiberationSans-$face.ttf in $1/fonts"
    [ -L "$1/fonts/LiberationSans-$face.ttf" ] || copies=1
  done
  [ "$copies" = 0 ] || grep -q 'Liberation' "$1/fonts/copyright" || fail "no licence of the fonts in $1/fonts"
  ok "both faces are in $1/fonts$([ "$copies" = 1 ] && echo ', with their licence')"
}

# one_program PREFIX: the install holds one executable, bin/zorbulon (or
# games/zorbulon), and nothing of a second one.
one_program() {
  local programs
  programs=$(cd "$1" && find . -type f -perm -u+x | sort)
  [ "$programs" = "./${2:-bin}/zorbulon" ] || fail "$1 holds other programs than zorbulon: $programs"
  ok "$1 holds one program, ${2:-bin}/zorbulon"
}

# opens_a_window ZORBULON: the title screen in a real window on a virtual
# display; the game then quits as the window manager asks it to.
opens_a_window() {
  if [ -z "$xvfb_pid" ]; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    [ -s "$tmp/display" ] || fail "Xvfb did not start"
    DISPLAY=":$(cat "$tmp/display")"
    export DISPLAY
  fi
  (cd / && SDL_AUDIODRIVER=dummy exec timeout 60 "$1") &
  local game=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null ||
    fail "$1 showed no title window"
  sleep 0.5
  timeout 30 import -window root "$tmp/window.png"
  local spread
  spread=$(timeout 30 /usr/bin/convert "$tmp/window.png" -format '%[fx:standard_deviation]' info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || fail "$1: the screen looks blank ($spread)"
  kill -TERM "$game"
  local status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || fail "$1 exited with $status in a window"
  ok "$1 opens its title window and quits"
}

# validates PREFIX: the desktop entry, metadata, icons and manual as installed.
validates() {
  local share=$1/share out
  out=$(desktop-file-validate "$share/applications/org.zorbulon.Zorbulon.desktop" 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate: $out"
  out=$(timeout 60 appstreamcli validate --no-net "$share/metainfo/org.zorbulon.Zorbulon.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
  ! grep -qE '^[EWI]:' <<<"$out" || fail "appstreamcli validate: $out"
  for size in 16 32 48 64 128 256 512; do
    file -b "$share/icons/hicolor/${size}x${size}/apps/org.zorbulon.Zorbulon.png" |
      grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" || fail "no ${size}x${size} icon"
  done
  [ -s "$share/icons/hicolor/scalable/apps/org.zorbulon.Zorbulon.svg" ] || fail "no scalable icon"
  out=$(zcat "$share/man/man6/zorbulon.6.gz" | groff -man -ww -z 2>&1) && [ -z "$out" ] || fail "groff: $out"
  timeout 30 man -l "$share/man/man6/zorbulon.6.gz" 2>/dev/null | grep -q '^NAME' || fail "man cannot show the manual"
  ok "desktop entry, metadata, icons and manual under $share validate"
}

# 1. Installed with a prefix, then moved: it still finds its data.
timeout 120 cmake --install "$build" --prefix "$tmp/prefix" --strip >/dev/null
validates "$tmp/prefix"
one_program "$tmp/prefix"
has_fonts "$tmp/prefix/share/zorbulon"
for path in "$src" "$build"; do
  ! grep -qF "$path" "$tmp/prefix/bin/zorbulon" || fail "the installed program holds the path $path"
done
ok "no path of this machine is compiled into the installed program"
mkdir -p "$tmp/moved"
mv "$tmp/prefix" "$tmp/moved/elsewhere"
moved=$tmp/moved/elsewhere
plays_to_the_end "$moved/bin/zorbulon" "$moved/share/zorbulon"
draws_a_snapshot "$moved/bin/zorbulon"
opens_a_window "$moved/bin/zorbulon"
# The text is set in the data folder's own faces, never in a font of the
# system's: without them the game stops before it draws, naming the face.
mv "$moved/share/zorbulon/fonts" "$moved/fonts.away"
status=0
snapshot "$moved/bin/zorbulon" "$tmp/title.png" 2>"$tmp/no-fonts.log" || status=$?
mv "$moved/fonts.away" "$moved/share/zorbulon/fonts"
[ "$status" -eq 1 ] && grep -qF "$moved/share/zorbulon/fonts/LiberationSans-" "$tmp/no-fonts.log" ||
  fail "without its fonts the game exited with $status: $(cat "$tmp/no-fonts.log")"
[ ! -e "$tmp/title.png" ] || fail "without its fonts the game still wrote a snapshot"
ok "without its fonts the game stops, naming the missing face"

# 2. Installed with DESTDIR, as a packager stages it.
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
DESTDIR="$tmp/stage" timeout 120 cmake --install "$build" >/dev/null
[ -x "$tmp/stage$prefix/bin/zorbulon" ] && [ -f "$tmp/stage$prefix/share/zorbulon/emblem.jpg" ] ||
  fail "DESTDIR install: nothing under $tmp/stage$prefix"
has_fonts "$tmp/stage$prefix/share/zorbulon"
ok "DESTDIR install stages under $prefix"

# 3. The Debian package, as tools/package.sh builds it: without the tests,
# whose configure must never look for GoogleTest (ruled out here), in
# Debian's games layout and with Debian's hardening.
timeout 1500 nice bash "$src/tools/package.sh" "$tmp/package" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$tmp/package.log" 2>&1 || { tail -n 30 "$tmp/package.log"; fail "tools/package.sh"; }
deb=$(tail -n 1 "$tmp/package.log")
[ -f "$deb" ] || fail "tools/package.sh made no package: $deb"
[ ! -e "$tmp/package/zorbulon_bench" ] || fail "the package's build built the benchmark"
ok "tools/package.sh builds $(basename "$deb") without GoogleTest or the benchmark"

# Debian's own checker finds nothing wrong: no error, no warning, and
# among its remarks none on missing hardening.
timeout 600 lintian -I --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 ||
  { cat "$tmp/lintian.log"; fail "lintian finds errors or warnings in $(basename "$deb")"; }
! grep -q 'hardening-' "$tmp/lintian.log" || { cat "$tmp/lintian.log"; fail "lintian: the game lacks hardening"; }
ok "lintian passes $(basename "$deb")"

# What it holds: one program in /usr/games, its data in /usr/share/games,
# the licences and the changelog as Debian wants them.
dpkg-deb -c "$deb" >"$tmp/contents"
for f in usr/games/zorbulon usr/share/games/zorbulon/emblem.jpg usr/share/games/zorbulon/music.wav \
  usr/share/applications/org.zorbulon.Zorbulon.desktop usr/share/metainfo/org.zorbulon.Zorbulon.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/org.zorbulon.Zorbulon.png usr/share/man/man6/zorbulon.6.gz \
  usr/share/doc/zorbulon/copyright usr/share/doc/zorbulon/changelog.gz; do
  grep -q " \./$f\$" "$tmp/contents" || fail "the package lacks /$f"
done
programs=$(grep -E '^-[^ ]*x' "$tmp/contents" | sed 's/.* \.\///')
[ "$programs" = usr/games/zorbulon ] || fail "the package holds other programs than zorbulon: $programs"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"

# The faces are links to fonts-liberation2's own files, which it depends
# on; the rest of what it needs is worked out from the libraries the game
# links, with the lowest version each must have, libc6 among them.
fonts=/usr/share/games/zorbulon/fonts
for face in Regular Bold; do
  target=$(sed -n "s|.* \.$fonts/LiberationSans-$face\.ttf -> ||p" "$tmp/contents")
  [ -n "$target" ] || fail "the package's LiberationSans-$face.ttf is not a link"
  resolved=$(realpath -m "$fonts/$target")
  [ "$(dpkg-query -S "$resolved" 2>/dev/null | cut -d: -f1)" = fonts-liberation2 ] ||
    fail "LiberationSans-$face.ttf links to $resolved, no file of fonts-liberation2"
done
depends=$(dpkg-deb -f "$deb" Depends)
# Debian's newer releases name some of these with a t64 suffix.
for lib in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libturbojpeg0 libgif7 libpng16-16; do
  grep -qE "(^|, )$lib(t64)? \(>= [^)]+\)(,|\$)" <<<"$depends" || fail "Depends lacks $lib (>= VERSION): $depends"
done
grep -qE '(^|, )fonts-liberation2(,|$)' <<<"$depends" || fail "Depends lacks fonts-liberation2: $depends"
! grep -q fontconfig <<<"$depends" || fail "Depends names fontconfig: $depends"
ok "$(basename "$deb"): Depends: $depends"

# Unpacked beside the faces as fonts-liberation2 installs them, the program
# reads its fonts through the links and draws as the build tree does.
dpkg-deb -x "$deb" "$tmp/unpacked"
mkdir -p "$tmp/unpacked/usr/share/fonts/truetype/liberation2"
cp /usr/share/fonts/truetype/liberation2/LiberationSans-{Regular,Bold}.ttf "$tmp/unpacked/usr/share/fonts/truetype/liberation2/"
validates "$tmp/unpacked/usr"
has_fonts "$tmp/unpacked/usr/share/games/zorbulon"
plays_to_the_end "$tmp/unpacked/usr/games/zorbulon" "$tmp/unpacked/usr/share/games/zorbulon"
draws_a_snapshot "$tmp/unpacked/usr/games/zorbulon"

# 4. Installed for real with apt-get, on a machine that may be changed. The
# game is in /usr/games, which root's PATH leaves out.
if [ "${ZORBULON_APT_INSTALL:-}" = 1 ]; then
  DEBIAN_FRONTEND=noninteractive timeout 600 apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" \
    >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log"; fail "apt-get install $deb"; }
  apt_installed=1
  game=/usr/games/zorbulon
  [ "$(cd / && timeout 10 "$game" --version)" = "zorbulon 1.0.0" ] || fail "the installed zorbulon --version"
  plays_to_the_end "$game" /usr/share/games/zorbulon
  draws_a_snapshot "$game"
  opens_a_window "$game"
  DEBIAN_FRONTEND=noninteractive timeout 300 apt-get remove -y -qq -o DPkg::Lock::Timeout=120 zorbulon >/dev/null
  apt_installed=""
  [ ! -e /usr/share/games/zorbulon ] && [ ! -e "$game" ] || fail "apt-get remove left the game behind"
  ok "apt-get installs the package, the game runs from /usr/games, and it removes cleanly"
fi

echo "all install checks passed"
