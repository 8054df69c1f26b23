# A virtual display of a given size for the real-window checks, optionally
# with a window manager (openbox) where focus and fullscreen matter. Every
# xdotool call is bounded by a timeout, so a check fails rather than hangs.
#   start_display WIDTHxHEIGHT DPI [openbox]; stop_display

display_pids=()
game_pid=""
game_out=""

start_display() {
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1x24" -dpi "$2" -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  display_pids=($!)
  for _ in $(seq 200); do [ -s "$fd_file" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n 1 "$fd_file")"
  rm -f "$fd_file"
  for _ in $(seq 100); do xdo getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done
  if [ "${3:-}" = openbox ]; then
    openbox >/dev/null 2>&1 &
    display_pids+=($!)
    # The window manager is up once it says it can activate windows.
    for _ in $(seq 200); do
      [[ "$(xprop -root _NET_SUPPORTED 2>/dev/null || true)" == *_NET_ACTIVE_WINDOW* ]] && break
      sleep 0.05
    done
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
trap stop_display EXIT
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
# once it is there. A search can meet a window just going away, so it is
# tried again.
window() {
  local id
  for _ in $(seq 150); do
    id=$(xdo search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${2:-none}" | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named '$1'" >&2
  return 1
}
size_of() { (eval "$(xdo getwindowgeometry --shell "$1")" && echo "${WIDTH}x${HEIGHT}"); }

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
