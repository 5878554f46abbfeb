#!/usr/bin/env bash
# The real window under a virtual X server: it opens titled Bulwark, draws, and Esc closes it.
source "$(dirname "$0")/lib.sh"

for tool in xvfb-run xauth xdotool import convert; do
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
bulwark="$1"
work="$2"
# The virtual server, not whatever display the caller has.
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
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
