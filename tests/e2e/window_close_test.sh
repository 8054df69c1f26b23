#!/usr/bin/env bash
# Every way a player or the desktop ends the game ends it with status 0,
# round after round: Alt+F4 through a real window manager on the title and
# on the game screen, "End the Show", and the signals of a log-out or a
# Ctrl+C. A recording that cannot be written stops the game with the
# reason instead.
#   usage: window_close_test.sh ZORBULON OUT_DIR [ROUNDS]
set -euo pipefail
zorbulon=$1
out=$2
rounds=${3:-5}
mkdir -p "$out"
source "$(dirname "$0")/xvfb.sh"
start_wm

# close_with_keys WINDOW: Alt+F4 on the window, as openbox binds it.
close_with_keys() {
  xdo windowactivate --sync "$1"
  xdo key alt+F4
}

cat >"$out/close-final.setup" <<'SCRIPT'
click frmCover.Command1
wait 2
click frmCar.lblInstructions
set frmCar.intLives 0
set frmCar.intScore 2
set frmCar.imgDragon(0).Left 6420
set frmCar.imgDragon(0).Top 9000
wait 2
click frmCar.cmdNext
SCRIPT

for round in $(seq "$rounds"); do
  start_game --seed "$round"
  close_with_keys "$(window '^Form1$')"
  end_game

  # BEGIN closes the title's window as the game screen opens; the click
  # and the close that follow come while the first window goes away.
  start_game --seed "$round" --record "$out/close-$round.script"
  click "$(window '^Form1$')" 340 525
  car=$(window '^Zorbulon $')
  click "$car" 417 300
  close_with_keys "$car"
  end_game
  tail -n 1 "$out/close-$round.script" | grep -qx 'close frmCar' ||
    { echo "round $round: the close was not the last line recorded"; exit 1; }

  start_game --seed "$round" --script "$out/close-final.setup"
  final=$(window '^Score$')
  click "$final" 327 148 # Reveal
  click "$final" 336 515 # End the Show
  end_game

  for signal in TERM INT; do
    start_game --seed "$round"
    click "$(window '^Form1$')" 340 525
    window '^Zorbulon $' >/dev/null
    stop_game "$signal"
  done
done
echo "$rounds rounds: Alt+F4, End the Show, TERM and INT all ended with 0"

# Music that is not a regular file (a FIFO no one writes to) gets the
# chime and a warning; the game never waits on it.
rm -f "$out/close-music.fifo" && mkfifo "$out/close-music.fifo"
SDL_AUDIODRIVER=dummy "$zorbulon" --music "$out/close-music.fifo" 2>"$out/close-music.err" &
game_pid=$!
click "$(window '^Form1$')" 340 525
window '^Zorbulon $' >/dev/null
stop_game
grep -q "cannot play $out/close-music.fifo: not a regular file" "$out/close-music.err" ||
  { echo "no warning for the FIFO: $(cat "$out/close-music.err")"; exit 1; }
echo "--music FIFO: a warning, and the game played on"

# A recording that cannot be written ends the game at once, saying why.
status=0
SDL_AUDIODRIVER=dummy timeout 10 "$zorbulon" --record /dev/full 2>"$out/close-full.err" || status=$?
[ "$status" -eq 1 ] && grep -q '^zorbulon: cannot write /dev/full: No space left on device$' "$out/close-full.err" ||
  { echo "--record /dev/full: status $status, said: $(cat "$out/close-full.err")"; exit 1; }
echo "--record /dev/full: refused with the reason"
