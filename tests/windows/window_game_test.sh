#!/usr/bin/env bash
# The Windows game played under Wine in a real window on a virtual display,
# from the title to "End the Show" with the keyboard alone: Enter on BEGIN,
# Enter to start play, Tab and Enter whenever play stops, START and Tab to
# Next on the typing challenge, Reveal and End the Show. Its music and its
# recording are in folders whose names have spaces and letters beyond
# ASCII; the recording replays on the Linux build to the same end.
# Screenshots of each screen are left in OUT_DIR to be looked at.
#   usage: window_game_test.sh ZORBULON_EXE LINUX_ZORBULON OUT_DIR
# WINEPREFIX names a Wine prefix made ready for the game.
set -euo pipefail
exe=$1
linux=$2
out=$3
zorbulon=wine # display.sh's start_game runs "$zorbulon" ARGS...
mkdir -p "$out"
source "$(dirname "$0")/../e2e/display.sh"
# Wine's own processes end with the check, however it ends.
trap 'wineserver -k 2>/dev/null || true; stop_display; rm -f "$display_log"' EXIT

# press_on TITLE SCREEN TRIES PAUSE: Tab and Enter, as a player presses
# whatever button the screen offers, until a window titled TITLE shows;
# fails if the game ends or SCREEN never does.
press_on() {
  local tries
  for ((tries = 0; ; tries++)); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    kill -0 "$game_pid" || { echo "the game ended in $2"; exit 1; }
    [ "$tries" -lt "$3" ] || { echo "$2 never ended"; exit 1; }
    sleep "$4"
    xdo key Tab Return || true
  done
}

start_display 1280x1024 96 openbox
folder="$out/Spiel für zwei"
mkdir -p "$folder"
cp "$(dirname "$exe")/assets/music.wav" "$folder/Musik à la carte.wav"
rm -f "$folder/Aufnahme ö.script"
start_game "$out/keys.out" "$exe" --seed 3 --music "$folder/Musik à la carte.wav" \
  --record "$folder/Aufnahme ö.script"
cover=$(window '^Form1$')
activate "$cover"
sleep 0.5
import -window root "$out/keys-title.png"
xdo key Return # BEGIN
car=$(window '^Zorbulon $')
activate "$car"
xdo key Return # play
sleep 2
import -window root "$out/keys-arcade.png"
press_on '^(Typing Challenge|Score)$' 'the arcade' 300 0.4
if typing=$(xdotool search --onlyvisible --name '^Typing Challenge$' 2>/dev/null | head -n 1) && [ -n "$typing" ]; then
  activate "$typing"
  xdo key Return # START
  sleep 1
  xdo type --delay 30 'Cool'
  import -window root "$out/keys-typing.png"
  press_on '^Score$' 'the typing challenge' 120 1
fi
final=$(window '^Score$')
activate "$final"
xdo key Return # Reveal
sleep 0.5
import -window root "$out/keys-final.png"
xdo key Tab Return # End the Show
status=0
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || { echo "End the Show exited with $status"; cat "$out/keys.out.err"; exit 1; }
# The music played from its file: a file that cannot be played is said,
# and a chime plays instead.
! grep -q 'cannot play' "$out/keys.out.err" || { cat "$out/keys.out.err"; exit 1; }
grep -v '^close ' "$folder/Aufnahme ö.script" >"$out/keys.replay"
echo dump >>"$out/keys.replay"
replayed=$("$linux" --headless --script "$out/keys.replay")
[ -z "$replayed" ] || { echo "the replay did not reach the end: $replayed" | cut -c1-300; exit 1; }
echo "window game: from the title to End the Show with keys alone; the recording replays on Linux to the end"
