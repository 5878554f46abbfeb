#!/usr/bin/env bash
# The desktop game renders through the frame loop and writes a PNG with SDL's dummy video driver.
source "$(dirname "$0")/lib.sh"

command -v identify >/dev/null && command -v convert >/dev/null || fail "imagemagick is missing"

export SDL_VIDEODRIVER=dummy

# distinct_colours FILE -> the number of distinct colours in the picture
distinct_colours() { convert "$1" -format %k info:; }

"$BULWARK" --data-dir "$WORK/data" --seed 3 --screenshot "$WORK/shot.png" --frames 30 \
  2>"$WORK/stderr.log" || fail "the screenshot run failed: $(cat "$WORK/stderr.log")"
[ -s "$WORK/shot.png" ] || fail "no screenshot was written"
[ "$(identify -format '%m %wx%h' "$WORK/shot.png")" = "PNG 540x960" ] \
  || fail "the screenshot is $(identify -format '%m %wx%h' "$WORK/shot.png"), not a 540x960 PNG"
colours="$(distinct_colours "$WORK/shot.png")"
[ "$colours" -gt 16 ] || fail "the screenshot looks blank: $colours colours"

# The frames ran the game: a battle started from the command line is in the picture's
# game state, and the run leaves a save like any other.
"$BULWARK" --data-dir "$WORK/battle" --seed 3 --battle --screenshot "$WORK/battle.png" \
  --frames 120 2>>"$WORK/stderr.log" || fail "the battle screenshot run failed"
[ "$(distinct_colours "$WORK/battle.png")" -gt 16 ] || fail "the battle screenshot looks blank"
[ -s "$WORK/battle/Save.json" ] || fail "two seconds of play wrote no save"
cmp -s "$WORK/shot.png" "$WORK/battle.png" && fail "a battle looks exactly like the town screen"

# The three screens a player sees first, each with the layout of its frame: the controls a player
# needs are there, inside the window, and the ones of other modes are not.
# has_control LAYOUT NAME -> true when a shown element NAME lies wholly inside the window
has_control() {
  jq -e --arg n "$2" '.window as [$w, $h] | any(.objects[]; .name == $n and .x >= 0 and .y >= 0
    and .x + .w <= $w and .y + .h <= $h and .w > 0 and .h > 0)' "$1" >/dev/null
}
absent() { ! jq -e --arg n "$2" 'any(.objects[]; .name == $n)' "$1" >/dev/null; }
# A player past the privacy notice and the tutorial, whose screens are not covered by either.
printf 'tap GdprAcceptButton\ntutorial skip\nstep 5\nsave\nstep 2\n' | run_console "$WORK/played" \
  | jq -se 'all(.ok)' >/dev/null || fail "the console could not prepare a played game"
shoot() {  # NAME FRAMES [flags...]
  local name="$1" frames="$2"
  shift 2
  cp -r "$WORK/${SOURCE:-played}" "$WORK/$name"
  "$BULWARK" --data-dir "$WORK/$name" --seed 3 --software-renderer "$@" \
    --screenshot "$WORK/$name.png" --dump-layout "$WORK/$name.json" --frames "$frames" \
    2>>"$WORK/stderr.log" || fail "the $name screenshot run failed: $(tail -3 "$WORK/stderr.log")"
  [ "$(distinct_colours "$WORK/$name.png")" -gt 16 ] || fail "the $name screenshot looks blank"
  jq -e . "$WORK/$name.json" >/dev/null || fail "the $name layout is not JSON"
}

shoot prepare 30
jq -e '.mode == "PrepareBattle"' "$WORK/prepare.json" >/dev/null || fail "not in PrepareBattle"
for control in BattleButton UpgradeCastleButton UpgradeDefendersButton TownButton ShopButton \
  TalentsButton SettingsButton; do
  has_control "$WORK/prepare.json" "$control" || fail "PrepareBattle shows no $control"
done
absent "$WORK/prepare.json" EndBattleButton || fail "PrepareBattle shows the end-battle button"

shoot town 60 --town
jq -e '.mode == "Town"' "$WORK/town.json" >/dev/null || fail "--town did not reach the town"
for control in TownButton BattleButton ShopButton TalentsButton; do
  has_control "$WORK/town.json" "$control" || fail "the town shows no $control"
done
jq -e 'any(.objects[]; .name == "TownText" and .text == "Barricades")' "$WORK/town.json" \
  >/dev/null || fail "the town button does not lead back to the barricades"
absent "$WORK/town.json" UpgradeCastleButton || fail "the town shows the castle upgrade"
cmp -s "$WORK/prepare.png" "$WORK/town.png" && fail "the town looks exactly like the barricades"

shoot fight 600 --battle
jq -e '.mode == "Battle"' "$WORK/fight.json" >/dev/null || fail "--battle did not start a battle"
has_control "$WORK/fight.json" EndBattleButton || fail "the battle shows no end-battle button"
absent "$WORK/fight.json" BattleButton || fail "the battle still shows the play button"

# A ruin's price bubble, tapped open in the town of a player far enough on: it hangs on the GUI
# over the building with the "Hard" icon, the price and its button.
printf 'tap GdprAcceptButton\ntutorial skip\ncheat wave 12\nstep 5\nsave\nstep 2\n' \
  | run_console "$WORK/ruins" --cheats | jq -se 'all(.ok)' >/dev/null \
  || fail "the console could not prepare a game at wave 12"
SOURCE=ruins shoot ruins-town 60 --town
SOURCE=ruins shoot bubble 90 --town --tap Tent
for control in RestoreBubble RestoreBubbleIcon RestoreBubblePrice RestoreBubbleButton; do
  has_control "$WORK/bubble.json" "$control" || fail "the tapped ruin shows no $control"
done
absent "$WORK/ruins-town.json" RestoreBubble || fail "a bubble shows before any tap"
jq -e 'any(.objects[]; .name == "RestoreBubblePrice" and .text == "8")' "$WORK/bubble.json" \
  >/dev/null || fail "the bubble does not show the Tent's price of 8"
cmp -s "$WORK/ruins-town.png" "$WORK/bubble.png" && fail "the bubble is not on the screen"

# Kept for a person to look at, when asked.
if [ -n "${BULWARK_SHOTS_DIR:-}" ]; then
  mkdir -p "$BULWARK_SHOTS_DIR"
  cp "$WORK/prepare.png" "$BULWARK_SHOTS_DIR/screen_prepare_battle.png"
  cp "$WORK/town.png" "$BULWARK_SHOTS_DIR/screen_town.png"
  cp "$WORK/fight.png" "$BULWARK_SHOTS_DIR/screen_battle.png"
  cp "$WORK/bubble.png" "$BULWARK_SHOTS_DIR/screen_town_bubble.png"
fi

# Bad requests fail cleanly.
set +e
"$BULWARK" --data-dir "$WORK/data" --screenshot "$WORK/no-such-folder/shot.png" --frames 1 \
  >/dev/null 2>"$WORK/err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "an unwritable screenshot exits $status, not 1"
grep -q 'no-such-folder' "$WORK/err" || fail "the error does not name the file: $(cat "$WORK/err")"
for bad in "--frames 0" "--frames -3" "--frames many"; do
  set +e
  # shellcheck disable=SC2086
  "$BULWARK" --data-dir "$WORK/data" --screenshot "$WORK/x.png" $bad >/dev/null 2>&1
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "'$bad' exits $status, not 2"
done
set +e
"$BULWARK" --data-dir "$WORK/data" --frames 5 >/dev/null 2>&1
status=$?
set -e
[ "$status" -eq 2 ] || fail "--frames without --screenshot exits $status, not 2"
echo "screenshot ok"
