# Shared by the real-window checks: a virtual display of our own, a window
# manager when a check asks for one, the game under it, and helpers for the
# X server's mouse and keyboard. Every call that waits on the X server has
# a time limit, so a check fails rather than hangs.
e2e_tmp=$(mktemp -d)
game_pid=""
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$e2e_tmp"
  return 0
}
trap cleanup EXIT

# The server picks a free display itself and writes its number once it
# takes connections: no guessed number can collide with another server.
# It never resets (a reset when the last client leaves turns away a game
# starting at that moment).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$e2e_tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$e2e_tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
  sleep 0.05
done
[ -s "$e2e_tmp/display" ] || { echo "Xvfb gave no display"; exit 1; }
export DISPLAY=":$(head -n 1 "$e2e_tmp/display")"

# xdo ARGS...: xdotool, stopped after 10 seconds.
xdo() { timeout 10 xdotool "$@"; }

# start_wm: openbox manages the windows from here on: frames, focus, and
# closing with Alt+F4 as a player would.
# On a busy machine openbox now and then gives up while starting, so it is
# started again.
start_wm() {
  for _ in 1 2 3; do
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 400); do
      xdo get_num_desktops >/dev/null 2>&1 && return 0
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  done
  wm_pid=""
  echo "openbox did not start"
  exit 1
}

# start_game ARGS...: runs the game in the background, with no sound card.
# A script's background job starts with Ctrl+C's signal ignored; the game
# gets it back, as it has when started from a terminal.
start_game() {
  SDL_AUDIODRIVER=dummy env --default-signal=INT "$zorbulon" "$@" &
  game_pid=$!
}

# end_game: waits for the game to end by itself, at most 10 seconds, and
# checks it ended well.
end_game() {
  local status=0
  timeout 10 tail --pid="$game_pid" -f /dev/null || { echo "the game did not end"; exit 1; }
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || { echo "the game exited with $status"; exit 1; }
}

# stop_game [SIGNAL]: ends the game with a signal, as the desktop does at
# log-out (TERM by default), and checks it ended well.
stop_game() {
  kill -"${1:-TERM}" "$game_pid"
  end_game
}

# window TITLE: the first shown window whose title matches, once there is
# one. A search can fail when another window goes away while xdotool looks
# at it, so it is tried again until the window turns up.
window() {
  local id
  for _ in $(seq 300); do
    id=$(xdo search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  local server=running
  kill -0 "$xvfb_pid" 2>/dev/null || server="gone"
  echo "no window titled '$1' (the X server on $DISPLAY: $server)" >&2
  return 1
}

# corner WINDOW: sets X and Y to where the window's client area starts on
# the screen. (xdotool's own geometry is off by the frame under a window
# manager that puts a frame round each window.)
corner() {
  local info
  info=$(timeout 10 xwininfo -id "$1") || return 1
  X=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
}

# settle WINDOW: waits until the window stays where it is, as a window
# manager may still be placing a window that has just been shown; sets X
# and Y as corner does.
settle() {
  local last=""
  for _ in $(seq 50); do
    corner "$1" || return 1
    [ "$X,$Y" = "$last" ] && return 0
    last="$X,$Y"
    sleep 0.1
  done
}

# click WINDOW X Y: a click at a point of the window's client area, in pixels.
click() {
  settle "$1"
  xdo mousemove $((X + $2)) $((Y + $3)) click 1
}

# replay RECORDING: plays a recorded session headless and prints its last state.
replay() {
  grep -v '^close ' "$1" >"$1.replay"
  echo dump >>"$1.replay"
  "$zorbulon" --headless --script "$1.replay" | tail -n 1
}

# ImageMagick's own convert, wherever another program of that name comes first.
convert() { if [ -x /usr/bin/convert ]; then /usr/bin/convert "$@"; else command convert "$@"; fi; }
