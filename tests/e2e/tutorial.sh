#!/usr/bin/env bash
# A new player follows the whole tutorial through the console, from a fresh data folder: the
# privacy panel, then each step's dialog, the button it points at and the battles in between,
# until every step is completed, the game runs at normal speed again and analytics has heard of
# each step.
source "$(dirname "$0")/lib.sh"

data="$WORK/data"
# One session, command by command: how long a battle takes is the game's business.
coproc GAME { "$BULWARK" console --data-dir "$data" --seed 1 --cheats 2>>"$WORK/stderr.log"; }
# Kept now: bash forgets GAME_PID as soon as the console has ended.
game_pid="$GAME_PID"
answer=""
# send COMMAND: its answer in $answer.
send() {
  printf '%s\n' "$1" >&"${GAME[1]}"
  IFS= read -r -t 120 answer <&"${GAME[0]}" ||
    fail "no answer to '$1' (stderr: $(tail -3 "$WORK/stderr.log"))"
}
ok() {
  send "$1"
  expect_json "$answer" '.ok == true' "'$1' is carried out"
}
# check JQ_FILTER DESCRIPTION: on the state now.
check() {
  send state
  expect_json "$answer" "$1" "$2"
}
tutorial_step() { send state; jq -r '.tutorial.step // "none"' <<<"$answer"; }

# step_until JQ_FILTER DESCRIPTION [MAX_SECONDS]: a second of play at a time until the state fits.
step_until() {
  local filter="$1" what="$2" limit="${3:-600}"
  for ((s = 0; s < limit; ++s)); do
    send state
    if jq -e "$filter" <<<"$answer" >/dev/null; then return 0; fi
    ok "step 60"
  done
  fail "$what did not happen within $limit s: $answer"
}

# follow STEP_ID BUTTON: waits for the step to be activated, reads its dialog through and taps
# the button it points at; the step is then completed.
follow() {
  local id="$1" button="$2"
  step_until ".tutorial.step == \"$id\" and .tutorial.active" "step $id activating" 30
  expect_json "$answer" ".timeScale < 0.05" "step $id slows the game"
  # The dialog, phrase by phrase (steps without phrases have no dialog to read).
  for _ in 1 2 3 4; do
    send "tap DialogNextButton"
    jq -e '.ok' <<<"$answer" >/dev/null || break
  done
  ok "tap $button"
  expect_json "$answer" ".hit == \"$button\"" "the tap on $button reaches it"
  check ".tutorial.completed | index(\"$id\") != null" "step $id is completed by the tap"
  check ".tutorial.step == null and .timeScale == 1" "step $id gives the normal speed back"
}

# win_battle: the battle button, then play until the battle is over; the wave must have risen.
# A battle lost is fought again after buying what the coins allow.
win_battle() {
  send state
  local wave
  wave="$(jq .wave <<<"$answer")"
  for attempt in 1 2 3; do
    ok "tap BattleButton"
    expect_json "$answer" '.hit == "BattleButton"' "the battle button takes the tap"
    ok step
    check '.mode == "Battle"' "the battle button starts a battle"
    step_until '.mode == "PrepareBattle"' "the battle of wave $wave ending" 900
    # The victory or defeat panel goes by itself after a few seconds.
    ok "step 300"
    check ".wave >= $wave" "the wave never goes back"
    send state
    [ "$(jq .wave <<<"$answer")" -gt "$wave" ] && return 0
    echo "tutorial: wave $wave lost (attempt $attempt); upgrading" >&2
    # Twice lost: the coins of the player's own battles are not enough, the cheat tops them up.
    if [ "$attempt" -ge 2 ]; then
      echo "tutorial: wave $wave needs the coins cheat" >&2
      ok "cheat soft"
    fi
    upgrade
  done
  fail "wave $wave could not be won: $answer"
}

# upgrade: what a sensible player buys with the coins at hand: the castle and the defenders.
upgrade() {
  for _ in 1 2 3 4 5 6; do
    send "buy turrets"
    send "buy castle"
  done
  ok step
}

# --- Before anything: the privacy panel, and the first step is already waiting.
ok step
check '.tutorial.step == "StartBattleButton"' "a fresh game starts the first step"
send "tap DialogNextButton"
expect_json "$answer" '.hit == "GdprPanel"' "the privacy panel covers the dialog at first"
ok "tap GdprAcceptButton"
[ "$(jq '.gdpr' "$data/prefs.json")" = "1" ] || fail "accepting the panel is remembered"

# --- 1: the first battle.
follow StartBattleButton BattleButton
ok step
check '.mode == "Battle"' "the step's button started the battle"
# --- 2: six seconds into it, the summon spell.
check '.tutorial.step == "SummonSpell" and (.tutorial.active | not)' \
  "the spell step waits six seconds"
follow SummonSpell SummonAbilityButton
step_until '.mode == "PrepareBattle"' "the first battle ending" 900
check '.wave == 2' "the first battle is won"

# --- 3: the defenders, paid by the tutorial's gift.
follow UpgradeTurrets UpgradeDefendersButton
ok step
check '.turretsLevel == 2' "the defenders were upgraded"
win_battle

# --- 4: the castle, also a gift.
follow UpgradeBase UpgradeCastleButton
ok step
check '.castle == 2' "the castle was upgraded"

echo "tutorial: steps 1-4 followed" >&2

# --- 5: the town, once wave 6 is reached.
while [ "$(tutorial_step)" = "none" ]; do
  check '.wave < 6' "the town step comes at wave 6"
  upgrade
  win_battle
done
follow Town TownButton
check '.mode == "Town"' "the town button went to the town"

# --- 6: the pub.
follow PubClick PubBuilding
step_until '.windows == ["PubWindow"]' "the pub window opening" 5

# --- 7: rebuilding it, with the tutorial's coins.
follow PubUpgrade PubUpgradeButton
ok step
check '.pub.built == true' "the pub was rebuilt"
ok "tap PubWindowCloseButton"
ok "step 60"
ok "tap TownButton"
ok step
check '.mode == "PrepareBattle"' "back at the barricades"

echo "tutorial: steps 1-7 followed" >&2

# --- 8: back to the town at wave 11.
while [ "$(tutorial_step)" = "none" ]; do
  check '.wave < 11' "the tent step comes at wave 11"
  upgrade
  win_battle
done
follow TentGo TownButton
check '.mode == "Town"' "in the town again"

# --- 9 and 10: the tent, paid with the gems of the won battles.
follow TentUpgrade Tent
follow BubbleClick RestoreBubble
ok step
check '.buildings.Tent.ruin == false' "the tent was restored"

# --- The end: every step completed, normal speed, and each step reported.
check '.tutorial == {"step":null,"active":false,"completed":["StartBattleButton","SummonSpell",
  "UpgradeTurrets","UpgradeBase","Town","PubClick","PubUpgrade","TentGo","TentUpgrade",
  "BubbleClick"]} and .timeScale == 1' "the whole tutorial is behind the player"
exec {GAME[1]}>&-
wait "$game_pid" || fail "the console did not end cleanly"

events="$(jq -cs . "$data/analytics.jsonl")"
jq -e '[.[] | select(.service == "attribution" and .name == "tutorial") | .fields.step_name]
       == ["StartBattleButton","SummonSpell","UpgradeTurrets","UpgradeBase","Town","PubClick",
           "PubUpgrade","TentGo","TentUpgrade","BubbleClick"]' <<<"$events" >/dev/null \
  || fail "each step once, in order, to attribution: $(grep tutorial "$data/analytics.jsonl")"
jq -e '[.[] | select(.service == "analytics" and (.name // "" | startswith("tutorial:")))
        | .name] == [range(1; 11) | "tutorial:\(.)"]' <<<"$events" >/dev/null \
  || fail "each step once, in order, as a design event: $(grep tutorial "$data/analytics.jsonl")"
jq -e '[.[] | select(.type == "resource" and .itemType == "Tutorial" and .currency == "Soft")]
       | length >= 1 and all(.flow == "Source")' <<<"$events" >/dev/null \
  || fail "the tutorial's coins are reported as a source"
echo "tutorial ok"
