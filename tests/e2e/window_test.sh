#!/usr/bin/env bash
# The game in a real window on a virtual display, played through the X
# server as a person would: click BEGIN, click the instructions, hold the
# right arrow, take a screenshot, quit. The session's recording must then
# replay headless to the same game.
#   usage: window_test.sh ZORBULON OUT_DIR
set -euo pipefail
zorbulon=$1
out=$2
mkdir -p "$out"
rm -f "$out"/window-*.png "$out"/session.script
source "$(dirname "$0")/xvfb.sh"

# The game keeps nothing between runs: started with its home, its cache and
# its temporary folders all in one empty folder that may not be written
# (and from inside it), it still draws its title, and the folder stays
# empty. (Root may write anywhere, so the folder is looked at afterwards.)
empty="$e2e_tmp/empty"
mkdir "$empty" && chmod 555 "$empty"
cd "$empty"
HOME="$empty" XDG_CACHE_HOME="$empty" XDG_CONFIG_HOME="$empty" XDG_DATA_HOME="$empty" TMPDIR="$empty" \
  start_game --seed 7
cd - >/dev/null
cover=$(window '^Form1$')
sleep 0.5
timeout 20 import -window root "$out/window-cover-empty-home.png"
stop_game
spread=$(convert "$out/window-cover-empty-home.png" -format '%[fx:standard_deviation]' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || { echo "no title with an empty home ($spread)"; exit 1; }
[ -z "$(ls -A "$empty")" ] || { echo "the game wrote into its home: $(ls -A "$empty")"; exit 1; }

start_game --seed 7 --record "$out/session.script"
cover=$(window '^Form1$')
sleep 0.5
timeout 20 import -window root "$out/window-cover.png"

# The desktop matches the running game to its launcher by the window's
# class, which must be the one the desktop entry names.
entry="$(dirname "$0")/../../data/org.zorbulon.Zorbulon.desktop"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || { echo "the desktop entry names no StartupWMClass"; exit 1; }
timeout 10 xprop -id "$cover" WM_CLASS | grep -q "\"$wm_class\"\$" ||
  { echo "the window's class is not $wm_class: $(timeout 10 xprop -id "$cover" WM_CLASS)"; exit 1; }

# The title left alone does nothing: no timer runs there, so the game sleeps
# until input comes. Every thread's context switches over a second and a
# half count the times it woke; a loop polling 64 times a second would
# count about a hundred.
switches() {
  cat /proc/"$game_pid"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'
}
before=$(switches)
sleep 1.5
woke=$(($(switches) - before))
[ "$woke" -le 3 ] || { echo "the idle title woke $woke times"; exit 1; }
click "$cover" 340 525          # BEGIN
car=$(window '^Zorbulon $')
sleep 0.5
click "$car" 417 300            # the instructions start play
sleep 0.3
xdo keydown Right
sleep 0.5
xdo keyup Right
sleep 1
timeout 20 import -window root "$out/window-play.png"
stop_game

# Something was drawn: the screenshot is not one flat colour.
spread=$(convert "$out/window-play.png" -format '%[fx:standard_deviation]' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || { echo "the screen looks blank ($spread)"; exit 1; }

# The recording replays the same game: play started and the hero moved right
# of the middle, where the click on the instructions put it.
grep -q '^close frmCar$' "$out/session.script" || { echo "the quit was not recorded"; exit 1; }
python3 - "$(replay "$out/session.script")" <<'PY'
import json, sys
car = json.loads(sys.argv[1])["forms"]["frmCar"]
assert car["visible"], "the game screen is not shown"
assert not car["controls"]["lblInstructions"]["visible"], "play did not start"
assert car["controls"]["imgMain"]["left"] > 6420, car["controls"]["imgMain"]
print("replayed: hero at", car["controls"]["imgMain"]["left"], "score", car["variables"]["intScore"])
PY
