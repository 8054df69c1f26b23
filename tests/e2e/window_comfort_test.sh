#!/usr/bin/env bash
# Scale, fullscreen, pause and keyboard-only play in real windows on virtual
# displays, driven through the X server. Screenshots are left in OUT_DIR to
# be looked at: the title at twice its size, fullscreen, the paused sign.
#   usage: window_comfort_test.sh ZORBULON OUT_DIR
set -euo pipefail
zorbulon=$1
out=$2
mkdir -p "$out"
rm -f "$out"/comfort-*
source "$(dirname "$0")/display.sh"

# 1. Scale: on a 3840 x 2160 display the title opens twice its size, and
# --scale 1 opens it as laid out.
start_display 3840x2160 192
start_game "$out/comfort-scale.out" --seed 1
cover=$(window '^Form1$')
sleep 0.5
size=$(size_of "$cover")
[ "${size%x*}" -ge 1300 ] || { echo "the title is $size on a 3840 x 2160 display"; exit 1; }
import -window "$cover" "$out/comfort-title-2x.png"
stop_game
start_game "$out/comfort-scale.out" --seed 1 --scale 1
cover=$(window '^Form1$')
wait_size "$cover" 672x549
stop_game
stop_display
echo "scale: $size by default on 3840 x 2160, 672x549 at --scale 1"

# 2. Fullscreen under a window manager: F11 fills the screen and back;
# Alt+Enter does the same and does not press BEGIN.
start_display 1280x1024 96 openbox
start_game "$out/comfort-fullscreen.out" --seed 1 --record "$out/comfort-fullscreen.script"
cover=$(window '^Form1$')
xdo windowactivate --sync "$cover"
wait_size "$cover" 672x549
xdo key F11
wait_size "$cover" 1280x1024
sleep 0.5
import -window root "$out/comfort-fullscreen.png"
xdo key F11
wait_size "$cover" 672x549
xdo key alt+Return
wait_size "$cover" 1280x1024
xdo key alt+Return
wait_size "$cover" 672x549
sleep 0.3
if xdotool search --onlyvisible --name '^Zorbulon $' >/dev/null 2>&1; then
  echo "Alt+Enter pressed BEGIN"
  exit 1
fi
if grep -Eq '^(keydown|keyup) (13|122)$|^click' "$out/comfort-fullscreen.script"; then
  echo "the fullscreen keys reached the game:"
  cat "$out/comfort-fullscreen.script"
  exit 1
fi
# Fullscreen stays across the hand-over to the next screen.
xdo key F11
wait_size "$cover" 1280x1024
xdo key Return
car=$(window '^Zorbulon $')
wait_size "$car" 1280x1024
stop_game
# Black bars either side of the scaled title, which fills the height.
for point in 2,500 1277,500; do
  colour=$(convert "$out/comfort-fullscreen.png" -format "%[pixel:p{$point}]" info:)
  [ "$colour" = "black" ] || [ "$colour" = "srgb(0,0,0)" ] || { echo "no black bar at $point: $colour"; exit 1; }
done
echo "fullscreen: F11 and Alt+Enter fill the screen and back without pressing BEGIN, and stay across screens"

# 3. Pause: Esc stops the clock. The script dumps the state after 640
# ticks of play; while paused no tick passes, so no dump comes however
# long the pause, and after it the dump comes at exactly that tick.
printf 'click frmCover.Command1\nwait 2\nclick frmCar.lblInstructions\nwait 640\ndump\n' >"$out/comfort-pause.setup"
start_game "$out/comfort-pause.out" --seed 2 --script "$out/comfort-pause.setup" --record "$out/comfort-pause.script"
car=$(window '^Zorbulon $')
xdo windowactivate --sync "$car"
xdo key Escape
sleep 1
import -window "$car" "$out/comfort-paused-1.png"
xdo key Right # ignored while paused
sleep 3
import -window "$car" "$out/comfort-paused-2.png"
[ ! -s "$out/comfort-pause.out" ] || { echo "ticks passed while paused"; exit 1; }
[ "$(compare -metric AE "$out/comfort-paused-1.png" "$out/comfort-paused-2.png" null: 2>&1)" = 0 ] ||
  { echo "the screen moved while paused"; exit 1; }
xdo key Escape
wait_line "$out/comfort-pause.out" '"tick":642'
stop_game
if grep -Eq '^keydown (27|39)$' "$out/comfort-pause.script"; then
  echo "a key pressed while paused reached the game"
  exit 1
fi
echo "pause: Esc stops the clock, the screen and the keys"

# 4. Focus loss pauses by itself: another window takes the keyboard. With
# --no-autopause the game plays on.
printf 'wait 128\ndump\n' >"$out/comfort-focus.setup"
start_game "$out/comfort-focus.out" --seed 2 --script "$out/comfort-focus.setup"
first_pid=$game_pid
first=$(window '^Form1$')
xdo windowactivate --sync "$first"
SDL_AUDIODRIVER=dummy "$zorbulon" --seed 3 --scale 0.5 >/dev/null &
other_pid=$!
display_pids+=("$other_pid")
other=$(window '^Form1$' "$first")
xdo windowactivate --sync "$other"
sleep 3
[ ! -s "$out/comfort-focus.out" ] || { echo "the game played on without the keyboard"; exit 1; }
xdo windowactivate --sync "$first"
xdo key Escape
wait_line "$out/comfort-focus.out" '"tick":128'
game_pid=$first_pid
stop_game
start_game "$out/comfort-focus.out" --seed 2 --no-autopause --script "$out/comfort-focus.setup"
first=$(window '^Form1$' "$other")
xdo windowactivate --sync "$first"
xdo windowactivate --sync "$other"
wait_line "$out/comfort-focus.out" '"tick":128'
stop_game
kill "$other_pid"
wait "$other_pid" || true
echo "focus: a focus loss pauses, and --no-autopause plays on"

# 5. The whole game with the keyboard alone: Enter on BEGIN, Enter to start
# play, then Tab and Enter whenever play stops (Tab chooses Next at game
# over), START and Tab to Next on the typing challenge, Reveal and End the
# Show. The recording replays to the same end.
start_game "$out/comfort-keys.out" --seed 3 --record "$out/comfort-keys.script"
cover=$(window '^Form1$')
xdo windowactivate --sync "$cover"
xdo key Return
car=$(window '^Zorbulon $')
xdo windowactivate --sync "$car"
xdo key Return
for ((tries = 0; ; tries++)); do
  xdotool search --onlyvisible --name '^(Typing Challenge|Score)$' >/dev/null 2>&1 && break
  kill -0 "$game_pid" || { echo "the game ended in the arcade"; exit 1; }
  [ "$tries" -lt 300 ] || { echo "the arcade never ended"; exit 1; }
  sleep 0.4
  xdo key Tab Return || true
done
if typing=$(xdotool search --onlyvisible --name '^Typing Challenge$' 2>/dev/null | head -n 1) && [ -n "$typing" ]; then
  xdo windowactivate --sync "$typing"
  xdo key Return # START
  for ((tries = 0; ; tries++)); do
    xdotool search --onlyvisible --name '^Score$' >/dev/null 2>&1 && break
    kill -0 "$game_pid" || { echo "the game ended in the typing challenge"; exit 1; }
    [ "$tries" -lt 120 ] || { echo "the typing challenge never ended"; exit 1; }
    sleep 1
    xdo key Tab Return || true
  done
fi
final=$(window '^Score$')
xdo windowactivate --sync "$final"
xdo key Return # Reveal
sleep 0.3
xdo key Tab Return # End the Show
status=0
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || { echo "End the Show exited with $status"; exit 1; }
grep -v '^close ' "$out/comfort-keys.script" >"$out/comfort-keys.replay"
echo dump >>"$out/comfort-keys.replay"
replayed=$("$zorbulon" --headless --script "$out/comfort-keys.replay")
[ -z "$replayed" ] || { echo "the replay did not reach the end: $replayed" | cut -c1-300; exit 1; }
echo "keyboard: from the title to End the Show with keys alone; the recording replays to the end"
