# Shared by the real-window checks: a virtual display, the game under it,
# and a few helpers for the X server's mouse and keyboard.
export DISPLAY=":$((100 + RANDOM % 400))"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  return 0
}
trap cleanup EXIT
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done

# start_game ARGS...: runs the game in the background, with no sound card.
start_game() {
  SDL_AUDIODRIVER=dummy "$zorbulon" "$@" &
  game_pid=$!
}

# stop_game: quits as the window manager would, and checks the exit status.
stop_game() {
  kill -TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || { echo "the game exited with $status"; exit 1; }
}

window() { xdotool search --sync --onlyvisible --name "$1" | head -n 1; }

# click WINDOW X Y: a click at a point of the window's client area, in pixels.
click() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

# replay RECORDING: plays a recorded session headless and prints its last state.
replay() {
  grep -v '^close ' "$1" >"$1.replay"
  echo dump >>"$1.replay"
  "$zorbulon" --headless --script "$1.replay" | tail -n 1
}

# ImageMagick's own convert, wherever another program of that name comes first.
convert() { if [ -x /usr/bin/convert ]; then /usr/bin/convert "$@"; else command convert "$@"; fi; }
