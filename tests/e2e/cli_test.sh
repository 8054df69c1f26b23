#!/usr/bin/env bash
# The zorbulon program from the outside: options, exit statuses and what it
# says on standard error, a missing picture and a missing music file.
#   usage: cli_test.sh ZORBULON ASSET_DIR
set -uo pipefail
zorbulon=$1
assets=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# expect STATUS PATTERN -- COMMAND...: runs it and checks the exit status and
# that standard error (or output) matches the pattern.
expect() {
  local status=$1 pattern=$2
  shift 3
  "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
  local got=$?
  if [ "$got" -ne "$status" ] || { [ -n "$pattern" ] && ! grep -qE -- "$pattern" "$tmp/out" "$tmp/err"; }; then
    echo "FAIL: $* -> status $got, expected $status matching '$pattern'"
    sed 's/^/  | /' "$tmp/err" | head -n 5
    failures=$((failures + 1))
  fi
}

printf 'dump\n' >"$tmp/ok.script"
printf 'dump\nwait a while\n' >"$tmp/bad.script"
printf 'click frmCover.Command1\nset frmCar.lblScore.Caption "x"\nset frmCar.cmdNext.Visible true\nclick frmCar.cmdNext\ndump\n' >"$tmp/error.script"
printf 'click frmCover.Command1\nwait 10\ndump\n' >"$tmp/begin.script"

expect 0 '^Usage: zorbulon'                -- "$zorbulon" --help
expect 0 '^zorbulon [0-9]'                 -- "$zorbulon" --version
expect 0 '^Usage: zorbulon'                -- "$zorbulon" -h
expect 0 '^zorbulon [0-9]'                 -- "$zorbulon" -V
expect 2 "unknown option '--bogus'"        -- "$zorbulon" --bogus
expect 2 "--seed takes a whole number"     -- "$zorbulon" --seed twelve --headless --script "$tmp/ok.script"
expect 2 "option '--script' needs a value" -- "$zorbulon" --script
expect 2 "--scale takes a number from 0.5"  -- "$zorbulon" --scale 0.4 --headless --script "$tmp/ok.script"
expect 2 "--scale takes a number from 0.5"  -- "$zorbulon" --scale 2x --headless --script "$tmp/ok.script"
expect 2 "--volume takes a whole number"    -- "$zorbulon" --volume 101 --headless --script "$tmp/ok.script"
expect 2 "--volume takes a whole number"    -- "$zorbulon" --volume loud --headless --script "$tmp/ok.script"
expect 0 '"tick":0' -- "$zorbulon" --scale 1.5 --volume 0 --mute --fullscreen --no-autopause --headless --script "$tmp/ok.script"
expect 2 'needs --script FILE'             -- "$zorbulon" --headless
expect 2 "bad.script:2: expected wait N"   -- "$zorbulon" --headless --script "$tmp/bad.script"
expect 1 "^Run-time error '13': Type mismatch$" -- "$zorbulon" --headless --script "$tmp/error.script"
expect 0 '"tick":0'                        -- "$zorbulon" --headless --script "$tmp/ok.script"

# Only a regular file is a script: a directory or a FIFO is refused at once
# with the reason, never run as an empty script or waited on.
mkfifo "$tmp/fifo.script"
expect 2 'cannot read script .*: Is a directory$' -- "$zorbulon" --headless --script "$tmp"
expect 2 'cannot read script .*fifo.script: not a regular file$' -- timeout 20 "$zorbulon" --headless --script "$tmp/fifo.script"
expect 2 'cannot read script .*none.script: No such file or directory$' -- "$zorbulon" --headless --script "$tmp/none.script"

# Numbers are plain decimals, and only values the game can hold.
expect 2 "--seed takes a whole number"     -- "$zorbulon" --seed " 5" --headless --script "$tmp/ok.script"
expect 2 "--seed takes a whole number"     -- "$zorbulon" --seed +5 --headless --script "$tmp/ok.script"
printf 'set frmCar.imgMain.Width 1e39\ndump\n' >"$tmp/huge.script"
expect 2 'huge.script:1: imgMain.Width must be from 0 to 1000000000$' -- "$zorbulon" --headless --script "$tmp/huge.script"
printf 'wait 0x10\n' >"$tmp/hex.script"
expect 2 'hex.script:1: expected wait N' -- "$zorbulon" --headless --script "$tmp/hex.script"
# Control bytes a line names are shown, not sent to the terminal.
printf 'click frmCar.x\033[2J\n' >"$tmp/escape.script"
expect 2 'escape.script:1: frmCar has no control x\\x1b\[2J$' -- "$zorbulon" --headless --script "$tmp/escape.script"
if grep -q $'\033' "$tmp/err"; then
  echo "FAIL: an escape byte reached standard error"
  failures=$((failures + 1))
fi

# A picture that is missing stops the game at start and names the file.
cp -r "$assets" "$tmp/assets"
rm "$tmp/assets/dragon.jpg"
expect 1 'cannot load picture .*dragon.jpg' -- "$zorbulon" --headless --assets "$tmp/assets" --script "$tmp/ok.script"
echo 'not a picture' >"$tmp/assets/dragon.jpg"
expect 1 'cannot load picture .*dragon.jpg' -- "$zorbulon" --headless --assets "$tmp/assets" --script "$tmp/ok.script"
# So does one cut off, though a headless run without snapshots decodes none.
head -c 20000 "$assets/dragon.jpg" >"$tmp/assets/dragon.jpg"
expect 1 'cannot load picture .*dragon.jpg: the JPEG is cut off' -- "$zorbulon" --headless --assets "$tmp/assets" --script "$tmp/ok.script"
# Nothing of the play comes out before the pictures are found whole, though
# they are checked while it plays; a bad line is still said first, and the
# check's finding before the play's own errors.
expect 1 'the JPEG is cut off$' -- "$zorbulon" --headless --assets "$tmp/assets" --script "$tmp/begin.script"
[ ! -s "$tmp/out" ] || { echo "FAIL: a run with a broken picture printed: $(head -c 200 "$tmp/out")"; failures=$((failures + 1)); }
expect 2 'bad.script:2: expected wait N' -- "$zorbulon" --headless --assets "$tmp/assets" --script "$tmp/bad.script"
expect 1 'the JPEG is cut off$' -- "$zorbulon" --headless --assets "$tmp/assets" --script "$tmp/error.script"

# A copy of the program with no data beside it says where it looked.
mkdir -p "$tmp/alone/bin"
cp "$zorbulon" "$tmp/alone/bin/zorbulon"
expect 1 "looked in:$" -- "$tmp/alone/bin/zorbulon" --headless --script "$tmp/ok.script"
grep -qxF "  $tmp/alone/share/zorbulon" "$tmp/err" && grep -qxF "  $tmp/alone/bin/assets" "$tmp/err" ||
  { echo "FAIL: the folders tried are not listed"; sed 's/^/  | /' "$tmp/err"; failures=$((failures + 1)); }

# A missing music file is still asked for once; loading goes on.
expect 0 '"sounds":\[\{"path":"/nowhere/tune.wav","flags":1\}\].*"frmCar":\{"loaded":true' \
  -- "$zorbulon" --headless --music /nowhere/tune.wav --script "$tmp/begin.script"

# A damaged GIF (this change once crashed the picture reader) is refused
# with the decoder's reason.
cp "$assets/dragon.jpg" "$tmp/assets/dragon.jpg"
printf '\x79' | dd of="$tmp/assets/banana.gif" bs=1 seek=847 conv=notrunc 2>/dev/null
expect 1 'cannot load picture .*banana.gif: Image is defective, decoding aborted$' \
  -- "$zorbulon" --headless --assets "$tmp/assets" --script "$tmp/ok.script"
cp "$assets/banana.gif" "$tmp/assets/banana.gif"

# Snapshots that cannot be written say so, and fail; one that can is
# written whole under its own name, with nothing left beside it.
printf 'snapshot /dev/full\n' >"$tmp/full.script"
expect 1 '^zorbulon: cannot write /dev/full: No space left on device$' -- "$zorbulon" --headless --script "$tmp/full.script"
printf 'snapshot %s/none/a.png\n' "$tmp" >"$tmp/nodir.script"
expect 1 'cannot write .*/none/a.png: No such file or directory$' -- "$zorbulon" --headless --script "$tmp/nodir.script"
mkdir "$tmp/shots" && printf 'snapshot %s/shots/a.png\n' "$tmp" >"$tmp/shot.script"
expect 0 '' -- "$zorbulon" --headless --script "$tmp/shot.script"
[ "$(ls "$tmp/shots")" = a.png ] && [ "$(head -c 4 "$tmp/shots/a.png" | tail -c 3)" = PNG ] ||
  { echo "FAIL: the snapshot folder holds: $(ls "$tmp/shots")"; failures=$((failures + 1)); }
# The program is one file: a copy of it alone, given the data folder,
# plays and draws.
expect 0 '"tick":0' -- "$tmp/alone/bin/zorbulon" --headless --assets "$assets" --script "$tmp/ok.script"
rm "$tmp/shots/a.png"
expect 0 '' -- "$tmp/alone/bin/zorbulon" --headless --assets "$assets" --script "$tmp/shot.script"
[ -s "$tmp/shots/a.png" ] || { echo "FAIL: the copy alone drew no snapshot"; failures=$((failures + 1)); }

# Game over in an enormous window, then back to a normal size: the picture
# stretched over the old size cannot be made, and the game says so.
cat >"$tmp/huge.script" <<'SCRIPT'
click frmCover.Command1
wait 2
click frmCar.lblInstructions
set frmCar.intLives 0
set frmCar.imgDragon(0).Left 6420
set frmCar.imgDragon(0).Top 9000
resize 1000000 1000000
wait 2
resize 10000 8000
snapshot huge.png
SCRIPT
expect 1 '^zorbulon: cannot scale picture .*dead.jpg to [0-9]+ x [0-9]+ pixels: ' \
  -- "$zorbulon" --headless --script "$tmp/huge.script"

# With no display the game refuses at once, and points to --headless.
for display in "" ":987"; do
  start=$(date +%s%N)
  if [ -z "$display" ]; then
    expect 1 '^zorbulon: there is no display .*--headless' -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$zorbulon"
  else
    expect 1 "^zorbulon: there is no display .*$display.*--headless" -- env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" timeout 10 "$zorbulon"
  fi
  # Not a timing test: ten seconds only tells a refusal from a hang.
  [ $(( ($(date +%s%N) - start) / 1000000000 )) -lt 10 ] || { echo "FAIL: no display ($display) hung"; failures=$((failures + 1)); }
done

# Damaged pictures and scripts through the program itself: each run ends
# with 0, 1 or 2 (never a signal), and any failure names the file.
mutate() { # mutate FILE SEED: a few bytes of FILE changed, cut or repeated
  python3 - "$1" "$2" <<'PY'
import random, sys
path, seed = sys.argv[1], int(sys.argv[2])
rng = random.Random(seed)
data = bytearray(open(path, "rb").read())
for _ in range(rng.randint(1, 4)):
    at = rng.randrange(len(data))
    kind = rng.randrange(3)
    if kind == 0: data[at] = rng.randrange(256)
    elif kind == 1: del data[at:at + rng.randint(1, 64)]
    else: data[at:at] = data[at:at + rng.randint(1, 64)]
open(path, "wb").write(data)
PY
}
for seed in $(seq 1 15); do
  for picture in dragon.jpg banana.gif icon.png; do
    cp "$assets/$picture" "$tmp/assets/$picture"
    mutate "$tmp/assets/$picture" "$seed"
    "$zorbulon" --headless --assets "$tmp/assets" --script "$tmp/begin.script" >/dev/null 2>"$tmp/err"
    got=$?
    if ! { [ "$got" -eq 0 ] || { [ "$got" -eq 1 ] && grep -q "$picture: " "$tmp/err"; }; }; then
      echo "FAIL: $picture mutated with seed $seed -> status $got: $(head -c 300 "$tmp/err")"
      failures=$((failures + 1))
    fi
    cp "$assets/$picture" "$tmp/assets/$picture"
  done
  cp "$tmp/error.script" "$tmp/mutated.script"
  mutate "$tmp/mutated.script" "$seed"
  "$zorbulon" --headless --script "$tmp/mutated.script" >/dev/null 2>"$tmp/err"
  got=$?
  if ! { [ "$got" -eq 0 ] || [ "$got" -eq 1 ] || { [ "$got" -eq 2 ] && grep -q "mutated.script:" "$tmp/err"; }; }; then
    echo "FAIL: a script mutated with seed $seed -> status $got: $(head -c 300 "$tmp/err")"
    failures=$((failures + 1))
  fi
done

# The same seed plays the same game.
"$zorbulon" --headless --seed 5 --script "$tmp/begin.script" >"$tmp/a"
"$zorbulon" --headless --seed 5 --script "$tmp/begin.script" >"$tmp/b"
cmp -s "$tmp/a" "$tmp/b" || { echo "FAIL: two runs with one seed differ"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all checks passed"
exit "$failures"
