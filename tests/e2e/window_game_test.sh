#!/usr/bin/env bash
# The arcade and the typing challenge in real windows on a virtual display:
# arrow keys and typed text go through the X server; scripts only set the
# scene. Screenshots of play, game over, the typing screen in flight and the
# revealed score are left in OUT_DIR to be looked at.
#   usage: window_game_test.sh ZORBULON OUT_DIR
set -euo pipefail
zorbulon=$1
out=$2
mkdir -p "$out"
rm -f "$out"/game-*.png "$out"/game-*.script*
source "$(dirname "$0")/xvfb.sh"

# 1. Play: the left arrow moves the hero to the left edge, the dragons fall,
# and the first dragon to reach the hero pauses play with Continue. One
# dragon waits a little higher in the left-hand column, so the hero meets
# it there however the real time falls.
printf 'click frmCover.Command1\nwait 2\nclick frmCar.lblInstructions\nset frmCar.imgDragon(0).Left 0\nset frmCar.imgDragon(0).Top -3000\n' >"$out/game-play.setup"
start_game --seed 3 --script "$out/game-play.setup" --record "$out/game-play.script"
car=$(window '^Zorbulon $')
sleep 0.5
corner "$car"
xdo mousemove $((X + 400)) $((Y + 700))
xdo keydown Left
sleep 0.7
xdo keyup Left
sleep 1.5
timeout 20 import -window root "$out/game-play.png"
stop_game
python3 - "$(replay "$out/game-play.script")" <<'PY'
import json, sys
car = json.loads(sys.argv[1])["forms"]["frmCar"]
c = car["controls"]
assert c["imgMain"]["left"] < 6420, ("the hero did not move left", c["imgMain"])
assert c["cmdContinue"]["visible"], "no dragon reached the hero"
assert car["variables"]["intLives"] == 2
print("play: hero at", c["imgMain"]["left"], "- Continue shown")
PY

# 2. Game over: the picture over the whole window, Restart and Next. The
# scene: play starts, and with no life to spare a dragon lands on the hero
# after 9 seconds' worth of score.
game_over=$(cat <<'SCRIPT'
click frmCover.Command1
wait 2
click frmCar.lblInstructions
set frmCar.intLives 0
set frmCar.intScore 9
set frmCar.imgDragon(0).Left 6420
set frmCar.imgDragon(0).Top 9000
wait 2
SCRIPT
)
echo "$game_over" >"$out/game-over.setup"
start_game --seed 3 --script "$out/game-over.setup"
car=$(window '^Zorbulon $')
sleep 0.8
timeout 20 import -window "$car" "$out/game-over.png"
click "$car" 424 327            # Next: a score of 9 earns the typing bonus
typing=$(window '^Typing Challenge$')
stop_game
# The game-over picture reaches every edge of the window.
for corner in 2,2 831,2 2,731 831,731; do
  colour=$(convert "$out/game-over.png" -format "%[pixel:p{$corner}]" info:)
  [ "$colour" != "black" ] && [ "$colour" != "srgb(0,0,0)" ] || { echo "game over leaves $corner black"; exit 1; }
done
echo "game over: picture over the window; Next opened the typing challenge"

# 3. Typing: START, then the phrase typed on the keyboard and Enter scores.
printf '%s\nclick frmCar.cmdNext\nclick frmTyping.cmdStart\n' "$game_over" >"$out/game-typing.setup"
start_game --seed 3 --script "$out/game-typing.setup" --record "$out/game-typing.script"
typing=$(window '^Typing Challenge$')
sleep 0.3
corner "$typing"
xdo mousemove $((X + 200)) $((Y + 200))
xdo type --delay 30 'Cool'
xdo key Return
xdo type --delay 30 'Coo'
sleep 0.4
timeout 20 import -window "$typing" "$out/game-typing.png"
stop_game
python3 - "$(replay "$out/game-typing.script")" <<'PY'
import json, sys
t = json.loads(sys.argv[1])["forms"]["frmTyping"]
assert t["variables"]["intBonusScore"] == 1, t["variables"]
assert t["controls"]["txtType"]["text"] == "Coo", t["controls"]["txtType"]
assert t["focus"] == "txtType" and t["default"] == "cmdEnter"
print("typing: 'Cool' and Enter scored 1")
PY

# 4. The final score, revealed.
cat >"$out/game-final.setup" <<SCRIPT
$game_over
click frmCar.cmdNext
set frmTyping.lblScore.Caption "4"
click frmTyping.cmdStart
set frmTyping.cmdNext.Visible true
click frmTyping.cmdNext
SCRIPT
start_game --seed 3 --script "$out/game-final.setup"
final=$(window '^Score$')
sleep 0.3
click "$final" 327 148          # Reveal
sleep 0.3
timeout 20 import -window "$final" "$out/game-final.png"
click "$final" 336 515          # End the Show
end_game
echo "final: revealed and ended"
