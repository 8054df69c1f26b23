# A virtual display of a given size for the real-window checks, optionally
# with a window manager (openbox) where focus and fullscreen matter. Every
# xdotool call is bounded by a timeout, so a check fails rather than hangs.
#   start_display WIDTHxHEIGHT DPI [openbox]; stop_display

display_pids=()
game_pid=""
game_out=""
display_log=$(mktemp)

start_display() {
  local fd_file
  fd_file=$(mktemp)
  # -noreset: by default the server resets when its last client leaves,
  # and a game started during the reset finds no display.
  Xvfb -displayfd 3 -screen 0 "$1x24" -dpi "$2" -nolisten tcp -noreset 3>"$fd_file" >"$display_log" 2>&1 &
  display_pids=($!)
  for _ in $(seq 1200); do [ -s "$fd_file" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n 1 "$fd_file")"
  rm -f "$fd_file"
  # On a busy machine a new server can take seconds to answer its first
  # client; a window manager or game started before then finds no display.
  local answering=""
  for _ in $(seq 1200); do
    xdo getmouselocation >/dev/null 2>&1 && answering=1 && break
    sleep 0.05
  done
  [ -n "$answering" ] || { echo "Xvfb gave no display"; exit 1; }
  if [ "${3:-}" = openbox ]; then
    # The window manager is up once it says it can activate windows. On a
    # busy machine it now and then gives up while starting, so it is
    # started again; a check never goes on without it.
    local up="" wm_log
    wm_log=$(mktemp)
    for _ in 1 2 3; do
      openbox --sm-disable >/dev/null 2>"$wm_log" &
      local wm=$!
      for _ in $(seq 400); do
        [[ "$(xprop -root _NET_SUPPORTED 2>/dev/null || true)" == *_NET_ACTIVE_WINDOW* ]] && up=1 && break
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.05
      done
      if [ -n "$up" ]; then
        display_pids+=("$wm")
        break
      fi
      kill "$wm" 2>/dev/null || true
      wait "$wm" 2>/dev/null || true
    done
    if [ -z "$up" ]; then
      echo "openbox did not start on $DISPLAY:"
      cat "$wm_log"
      rm -f "$wm_log"
      exit 1
    fi
    rm -f "$wm_log"
  fi
}

stop_display() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  game_pid=""
  for ((i = ${#display_pids[@]} - 1; i >= 0; i--)); do
    kill "${display_pids[$i]}" 2>/dev/null || true
    wait "${display_pids[$i]}" 2>/dev/null || true
  done
  display_pids=()
}
trap 'stop_display; rm -f "$display_log"' EXIT
trap "exit 1" INT TERM # so the display goes with the check however it ends

xdo() { timeout 10 xdotool "$@"; }

# start_game OUTPUT_FILE ARGS...: runs the game in the background, with no
# sound card, its standard output going to the file.
start_game() {
  game_out=$1
  shift
  SDL_AUDIODRIVER=dummy "$zorbulon" "$@" >"$game_out" 2>"$game_out.err" &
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

# window NAME [BESIDES]: a shown window of that name, other than BESIDES,
# once it is there and can be asked its size. A search can meet a window
# just going away, so it is tried again.
window() {
  local id
  for _ in $(seq 150); do
    id=$(xdo search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${2:-none}" | head -n 1 || true)
    [ -n "$id" ] && xdo getwindowgeometry "$id" >/dev/null 2>&1 && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named '$1'" >&2
  display_state >&2
  return 1
}
# display_state: what became of the X server, for a check that failed.
display_state() {
  if kill -0 "${display_pids[0]:-0}" 2>/dev/null; then
    echo "the X server on $DISPLAY is still running"
  else
    echo "the X server on $DISPLAY is gone; it said:"
    cat "$display_log"
  fi
  [ -z "$game_out" ] || { echo "the game said:"; cat "$game_out.err" 2>/dev/null; }
}
size_of() {
  local geometry
  geometry=$(xdo getwindowgeometry --shell "$1" 2>/dev/null) || { echo "gone"; return 0; }
  (eval "$geometry" && echo "${WIDTH}x${HEIGHT}")
}

# activate WINDOW: gives the window the keyboard through the window
# manager, trying again while a busy manager is still catching up.
activate() {
  for _ in $(seq 10); do
    xdo windowactivate --sync "$1" >/dev/null 2>&1 && return 0
    sleep 0.3
  done
  echo "window $1 could not be activated"
  exit 1
}

# wait_size WINDOW WxH: until the window's client area has that size.
wait_size() {
  local size=""
  for _ in $(seq 100); do
    size=$(size_of "$1")
    [ "$size" = "$2" ] && return 0
    sleep 0.1
  done
  echo "window $1 is $size, not $2"
  exit 1
}

# wait_line FILE PATTERN: until a line of the file matches, for up to a minute.
wait_line() {
  for _ in $(seq 600); do
    grep -q "$2" "$1" && return 0
    sleep 0.1
  done
  echo "no line matching '$2' in $1"
  exit 1
}

convert() { if [ -x /usr/bin/convert ]; then /usr/bin/convert "$@"; else command convert "$@"; fi; }
