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

export DISPLAY=":$((90 + RANDOM % 100))"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break || sleep 0.1; done 2>/dev/null || sleep 1

SDL_AUDIODRIVER=dummy "$zorbulon" --seed 7 --record "$out/session.script" &
game=$!

window() { xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
# Clicks at a point of a window's client area given in pixels.
click() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

cover=$(window '^Form1$')
sleep 0.5
import -window root "$out/window-cover.png"
click "$cover" 340 525          # BEGIN
car=$(window '^Zorbulon $')
sleep 0.5
click "$car" 417 300            # the instructions start play
sleep 0.3
xdotool keydown Right
sleep 0.5
xdotool keyup Right
sleep 1
import -window root "$out/window-play.png"
kill -TERM "$game"
wait "$game"
status=$?
game=""
[ "$status" -eq 0 ] || { echo "the game exited with $status"; exit 1; }

# Something was drawn: the screenshot is not one flat colour.
spread=$(convert "$out/window-play.png" -format '%[fx:standard_deviation]' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || { echo "the screen looks blank ($spread)"; exit 1; }

# The recording replays the same game: play started and the hero moved right
# of the middle, where the click on the instructions put it.
grep -q '^close frmCar$' "$out/session.script" || { echo "the quit was not recorded"; exit 1; }
grep -v '^close ' "$out/session.script" > "$out/replay.script"
echo dump >> "$out/replay.script"
state=$("$zorbulon" --headless --script "$out/replay.script" | tail -n 1)
python3 - "$state" <<'PY'
import json, sys
car = json.loads(sys.argv[1])["forms"]["frmCar"]
assert car["visible"], "the game screen is not shown"
assert not car["controls"]["lblInstructions"]["visible"], "play did not start"
assert car["controls"]["imgMain"]["left"] > 6420, car["controls"]["imgMain"]
print("replayed: hero at", car["controls"]["imgMain"]["left"], "score", car["variables"]["intScore"])
PY
