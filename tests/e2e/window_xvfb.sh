#!/usr/bin/env bash
# The real window under a virtual X server: it opens titled Bulwark, draws, and Esc closes it.
source "$(dirname "$0")/lib.sh"

if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
  echo "window_xvfb: skipped (xvfb-run, xdotool or imagemagick is missing)"
  exit 0
fi

cat >"$WORK/inside.sh" <<'INSIDE'
set -euo pipefail
bulwark="$1"
work="$2"
"$bulwark" --data-dir "$work/data" --seed 5 2>"$work/game.log" &
game=$!
window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --name '^Bulwark$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$game" 2>/dev/null || { echo "the game ended before its window opened" >&2; exit 1; }
  sleep 0.2
done
if [ -z "$window" ]; then
  kill "$game" 2>/dev/null || true
  echo "no window named Bulwark appeared" >&2
  exit 1
fi
xdotool getwindowgeometry "$window" >"$work/geometry"
sleep 1  # a few frames
import -window root "$work/root.png"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" Escape
for _ in $(seq 1 50); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$game" 2>/dev/null; then
  kill "$game"
  echo "Esc did not close the window" >&2
  exit 1
fi
wait "$game"
INSIDE

xvfb-run -a -s "-screen 0 720x1280x24" bash "$WORK/inside.sh" "$BULWARK" "$WORK" \
  >"$WORK/xvfb.log" 2>&1 || fail "$(cat "$WORK/xvfb.log"; cat "$WORK/game.log" 2>/dev/null | tail -5)"
grep -q 'Geometry: 540x960' "$WORK/geometry" || fail "the window is not 540x960: $(cat "$WORK/geometry")"
[ -s "$WORK/root.png" ] || fail "no screenshot of the screen"
colours="$(convert "$WORK/root.png" -format %k info:)"
[ "$colours" -gt 16 ] || fail "the window looks blank: $colours colours"
echo "window ok"
