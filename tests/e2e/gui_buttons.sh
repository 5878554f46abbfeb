#!/usr/bin/env bash
# The main screen's buttons through the console's taps: the talents window opens and its close
# button closes it, the town button goes to the town and back, and the battle button starts a new
# battle.
source "$(dirname "$0")/lib.sh"

data="$WORK/data"
# A fresh game: the privacy panel is accepted and the tutorial skipped (tutorial.sh follows it).
commands='tap GdprAcceptButton
tutorial skip
state
tap TalentsButton
state
tap TalentsWindowCloseButton
state
tap TownButton
step
state
tap TownButton
step
state
tap BattleButton
step
state
'
out="$(printf '%s' "$commands" | run_console "$data" --seed 7)"
# The answers after the two set-up commands, counted from 1.
line() { sed -n "$(($1 + 2))p" <<<"$out"; }
while IFS= read -r answer; do
  expect_json "$answer" '.ok == true' "every command is carried out"
done <<<"$out"

expect_json "$(line 1)" '.mode == "PrepareBattle" and .windows == []' "a fresh game waits at the barricades"
expect_json "$(line 2)" '.hit == "TalentsButton"' "the talents button takes the tap"
expect_json "$(line 3)" '.windows == ["TalentsWindow"]' "the talents window is open"
expect_json "$(line 5)" '.windows == []' "its close button closes it"
expect_json "$(line 6)" '.hit == "TownButton"' "the town button takes the tap"
expect_json "$(line 8)" '.mode == "Town"' "the town button goes to the town"
expect_json "$(line 11)" '.mode == "PrepareBattle"' "and back to the barricades"
expect_json "$(line 12)" '.hit == "BattleButton"' "the battle button takes the tap"
expect_json "$(line 14)" '.mode == "Battle" and .replay == false' "the battle button starts a new battle"
echo "gui_buttons: ok"
