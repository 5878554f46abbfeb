#!/usr/bin/env bash
# The real window under a virtual X server: it opens titled Bulwark at 540x960 and draws; a mouse
# click on the play button, found in the window's layout, starts a battle; Esc with no window open
# ends the game, cleanly.
source "$(dirname "$0")/lib.sh"

for tool in xvfb-run xauth xdotool import convert jq; do
  if ! command -v "$tool" >/dev/null; then
    echo "window_xvfb: skipped ($tool is missing; scripts/bootstrap installs it)"
    exit 0
  fi
done

# The X server's client libraries, the GL driver and the session bus keep a few allocations
# until the process ends; under the sanitizers only this run, on a real display, ignores leaks
# (the dummy-driver runs still check them).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

cat >"$WORK/inside.sh" <<'INSIDE'
set -euo pipefail
[ -n "${BULWARK_TRACE:-}" ] && set -x
bulwark="$1"
work="$2"
# Generous: a machine busy with a parallel test run starts the game slowly. Every wait below
# polls, so a quick machine does not pay for the slow one.
limit_seconds=90
# The virtual server, not whatever display the caller has.
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
"$bulwark" --data-dir "$work/data" --seed 5 --dump-layout "$work/layout.json" \
  2>"$work/game.log" &
game=$!
stop_game() { kill "$game" 2>/dev/null || true; }
trap stop_game EXIT
# wait_for DESCRIPTION COMMAND...: polls until the command succeeds, the game ends or time runs out.
wait_for() {
  local what="$1"
  shift
  local deadline=$((SECONDS + limit_seconds))
  until "$@"; do
    kill -0 "$game" 2>/dev/null || { echo "the game ended while waiting for $what" >&2; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "timed out waiting for $what" >&2; exit 1; }
    sleep 0.2
  done
}
# The renderer may replace the window it was first given (SDL recreates it for a GL context), so
# the window is looked up once the first frame is drawn, among the mapped ones, and must answer.
find_window() {
  window="$(xdotool search --onlyvisible --name '^Bulwark$' 2>/dev/null | tail -n 1 || true)"
  [ -n "$window" ] && xdotool getwindowgeometry "$window" >"$work/geometry" 2>/dev/null
}
# The layout is written after the first drawn frame and again on every mode change.
in_mode() { jq -e --arg m "$1" '.mode == $m' "$work/layout.json" >/dev/null 2>&1; }

window=""
wait_for "the first frame" in_mode PrepareBattle
wait_for "the window" find_window
import -window root "$work/root.png"

# The play button's centre, in window pixels, as the layout lists it.
read -r x y < <(jq -r '.objects[] | select(.name == "BattleButton")
  | "\(.x + .w / 2 | floor) \(.y + .h / 2 | floor)"' "$work/layout.json")
[ -n "${x:-}" ] || { echo "the layout lists no BattleButton" >&2; exit 1; }
echo "$x $y" >"$work/click"
xdotool mousemove --window "$window" "$x" "$y" click 1
wait_for "the battle to begin" in_mode Battle
import -window root "$work/battle.png"

# Esc is the back key: with no window open it leaves the game, which ends by itself and cleanly.
xdotool key --window "$window" Escape
deadline=$((SECONDS + limit_seconds))
while kill -0 "$game" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || { echo "Esc with no window open did not end the game" >&2; exit 1; }
  sleep 0.2
done
trap - EXIT
wait "$game"
INSIDE

# A player who has accepted the privacy panel and left the tutorial behind: its first step would
# talk over the play button the click below is for.
printf 'tap GdprAcceptButton\ntutorial skip\nstep\n' | run_console "$WORK/data" --seed 5 >/dev/null

xvfb-run -a -s "-screen 0 720x1280x24" bash "$WORK/inside.sh" "$BULWARK" "$WORK" \
  >"$WORK/xvfb.log" 2>&1 || fail "$(cat "$WORK/xvfb.log"; tail -5 "$WORK/game.log" 2>/dev/null)"
grep -q 'Geometry: 540x960' "$WORK/geometry" || fail "the window is not 540x960: $(cat "$WORK/geometry")"
for shot in root battle; do
  [ -s "$WORK/$shot.png" ] || fail "no $shot screenshot of the screen"
  colours="$(convert "$WORK/$shot.png" -format %k info:)"
  [ "$colours" -gt 16 ] || fail "the $shot screen looks blank: $colours colours"
done
cmp -s "$WORK/root.png" "$WORK/battle.png" && fail "the click changed nothing on the screen"
grep -q '"status":"Start"' "$WORK/data/analytics.jsonl" \
  || fail "no battle start was reported after the click at $(cat "$WORK/click")"
echo "window ok"
