#!/usr/bin/env bash
# Around a battle, in the desktop game under SDL's dummy driver: the speed and pause buttons and
# the wall's bar while it is fought, and the result window after a win and after a loss, each with
# its picture and the layout of its frame.
source "$(dirname "$0")/lib.sh"

command -v identify >/dev/null && command -v convert >/dev/null || fail "imagemagick is missing"
export SDL_VIDEODRIVER=dummy

# A shown element NAME lies wholly inside the window.
has_control() {
  jq -e --arg n "$2" '.window as [$w, $h] | any(.objects[]; .name == $n and .x >= 0 and .y >= 0
    and .x + .w <= $w and .y + .h <= $h and .w > 0 and .h > 0)' "$1" >/dev/null
}
# A shown element whose name starts with PREFIX, counted.
count_prefix() { jq --arg p "$2" '[.objects[] | select(.name | startswith($p))] | length' "$1"; }
text_of() { jq -r --arg n "$2" 'first(.objects[] | select(.name == $n) | .text) // ""' "$1"; }

# prepare NAME COMMANDS: a played game (past the privacy notice and the tutorial, battles at x3
# to keep the runs short) and whatever else the commands set up.
prepare() {
  printf 'tap GdprAcceptButton\ntutorial skip\nspeed 3\n%b\nstep 2\nsave\n' "$2" \
    | run_console "$WORK/$1" --cheats | jq -se 'all(.ok)' >/dev/null \
    || fail "the console could not prepare the $1 game"
}
shoot() {  # NAME FRAMES [flags...]
  local name="$1" frames="$2"
  shift 2
  "$BULWARK" --data-dir "$WORK/$name" --seed 3 --software-renderer "$@" \
    --screenshot "$WORK/$name.png" --dump-layout "$WORK/$name.json" --frames "$frames" \
    2>>"$WORK/stderr.log" || fail "the $name screenshot run failed: $(tail -3 "$WORK/stderr.log")"
  [ "$(convert "$WORK/$name.png" -format %k info:)" -gt 16 ] || fail "the $name screenshot looks blank"
  jq -e . "$WORK/$name.json" >/dev/null || fail "the $name layout is not JSON"
}

# --- While fighting: the speed button shows the kept x3, the pause button and the wall's bar.
prepare fighting ""
shoot fighting 120 --battle
jq -e '.mode == "Battle"' "$WORK/fighting.json" >/dev/null || fail "--battle did not start a battle"
for control in SpeedButton PauseButton WallHpBar WallHpAmount EndBattleButton; do
  has_control "$WORK/fighting.json" "$control" || fail "the battle shows no $control"
done
[ "$(text_of "$WORK/fighting.json" SpeedButtonCaption)" = "x3" ] \
  || fail "the speed button does not show the kept speed: $(text_of "$WORK/fighting.json" SpeedButtonCaption)"
text_of "$WORK/fighting.json" WallHpAmount | grep -Eq '^HP [0-9]+/[0-9]+$' \
  || fail "the wall's bar has no numbers: $(text_of "$WORK/fighting.json" WallHpAmount)"

# --- Paused: the panel is there at a time scale of 0, with its three ways on.
prepare paused ""
shoot paused 150 --battle --tap PauseButton
jq -e '.windows | index("PausePanel") != null' "$WORK/paused.json" >/dev/null \
  || fail "the pause button opened no pause panel: $(jq -c .windows "$WORK/paused.json")"
for control in PauseResumeButton PauseSettingsButton PauseEndBattleButton; do
  has_control "$WORK/paused.json" "$control" || fail "the pause panel shows no $control"
done

# --- A won first wave: the result window once the victory panel has gone.
prepare won ""
shoot won 800 --battle
jq -e '.mode == "PrepareBattle" and (.windows | index("ResultWindow") != null)' "$WORK/won.json" \
  >/dev/null || fail "no result window after the win: $(jq -c '{mode, windows}' "$WORK/won.json")"
for control in ResultWindow ResultContinueButton ResultReplayButton ResultPaidSoft ResultPaidHard; do
  has_control "$WORK/won.json" "$control" || fail "the won result shows no $control"
done
[ "$(count_prefix "$WORK/won.json" ResultDamage_)" -ge 1 ] || fail "the won result has no damage row"
text_of "$WORK/won.json" ResultWindowTitle | grep -q "Victory" \
  || fail "the won result's title: $(text_of "$WORK/won.json" ResultWindowTitle)"
[ "$(text_of "$WORK/won.json" ResultPaidHardAmount)" = "+1" ] || fail "a win pays one Hard"

# --- A wave far beyond the defenders: lost, and the result after the defeat panel and hint.
prepare lost "cheat wave 40"
shoot lost 1300 --battle
jq -e '.mode == "PrepareBattle" and (.windows | index("ResultWindow") != null)' "$WORK/lost.json" \
  >/dev/null || fail "no result window after the loss: $(jq -c '{mode, windows}' "$WORK/lost.json")"
for control in ResultWindow ResultContinueButton; do
  has_control "$WORK/lost.json" "$control" || fail "the lost result shows no $control"
done
[ "$(count_prefix "$WORK/lost.json" ResultDamage_)" -ge 1 ] || fail "the lost result has no damage row"
text_of "$WORK/lost.json" ResultWindowTitle | grep -q "Defeat" \
  || fail "the lost result's title: $(text_of "$WORK/lost.json" ResultWindowTitle)"
[ "$(text_of "$WORK/lost.json" ResultPaidHardAmount)" = "+0" ] || fail "a loss pays no Hard"

# Kept for a person to look at, when asked.
if [ -n "${BULWARK_SHOTS_DIR:-}" ]; then
  mkdir -p "$BULWARK_SHOTS_DIR"
  for name in fighting paused won lost; do
    cp "$WORK/$name.png" "$BULWARK_SHOTS_DIR/battle_$name.png"
  done
fi
