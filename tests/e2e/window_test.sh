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

start_game --seed 7 --record "$out/session.script"
cover=$(window '^Form1$')
sleep 0.5
timeout 20 import -window root "$out/window-cover.png"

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
