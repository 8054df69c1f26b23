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
  if [ "$got" -ne "$status" ] || ! grep -qE -- "$pattern" "$tmp/out" "$tmp/err"; then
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
expect 2 'needs --script FILE'             -- "$zorbulon" --headless
expect 2 'cannot read script'              -- "$zorbulon" --headless --script "$tmp/none.script"
expect 2 "bad.script:2: expected wait N"   -- "$zorbulon" --headless --script "$tmp/bad.script"
expect 1 "^Run-time error '13': Type mismatch$" -- "$zorbulon" --headless --script "$tmp/error.script"
expect 0 '"tick":0'                        -- "$zorbulon" --headless --script "$tmp/ok.script"

# A picture that is missing stops the game at start and names the file.
cp -r "$assets" "$tmp/assets"
rm "$tmp/assets/dragon.jpg"
expect 1 'cannot load picture .*dragon.jpg' -- "$zorbulon" --headless --assets "$tmp/assets" --script "$tmp/ok.script"
echo 'not a picture' >"$tmp/assets/dragon.jpg"
expect 1 'cannot load picture .*dragon.jpg' -- "$zorbulon" --headless --assets "$tmp/assets" --script "$tmp/ok.script"

# A copy of the program with no data beside it says where it looked.
mkdir -p "$tmp/alone/bin"
cp "$zorbulon" "$tmp/alone/bin/zorbulon"
expect 1 "looked in:$" -- "$tmp/alone/bin/zorbulon" --headless --script "$tmp/ok.script"
grep -qxF "  $tmp/alone/share/zorbulon" "$tmp/err" && grep -qxF "  $tmp/alone/bin/assets" "$tmp/err" ||
  { echo "FAIL: the folders tried are not listed"; sed 's/^/  | /' "$tmp/err"; failures=$((failures + 1)); }

# A missing music file is still asked for once; loading goes on.
expect 0 '"sounds":\[\{"path":"/nowhere/tune.wav","flags":1\}\].*"frmCar":\{"loaded":true' \
  -- "$zorbulon" --headless --music /nowhere/tune.wav --script "$tmp/begin.script"

# The same seed plays the same game.
"$zorbulon" --headless --seed 5 --script "$tmp/begin.script" >"$tmp/a"
"$zorbulon" --headless --seed 5 --script "$tmp/begin.script" >"$tmp/b"
cmp -s "$tmp/a" "$tmp/b" || { echo "FAIL: two runs with one seed differ"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all checks passed"
exit "$failures"
