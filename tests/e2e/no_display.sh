#!/usr/bin/env bash
# Without a display the window says so, points to the console and exits 1; screenshots still work.
source "$(dirname "$0")/lib.sh"

# x11 with no server to talk to is a machine without a display, whatever this one has.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 \
  "$BULWARK" --data-dir "$WORK/data" >"$WORK/out" 2>"$WORK/err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "no display exits $status, not 1"
grep -q "no display: run 'bulwark console' to play without a window" "$WORK/err" \
  || fail "no display is not explained: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "no display wrote to stdout"
[ ! -e "$WORK/data/Save.json" ] || fail "no display still started a game"

# A screenshot needs no visible window: it falls back to drawing off screen.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 \
  "$BULWARK" --data-dir "$WORK/data" --screenshot "$WORK/shot.png" --frames 2 2>"$WORK/err" \
  || fail "a screenshot without a display failed: $(cat "$WORK/err")"
[ -s "$WORK/shot.png" ] || fail "no screenshot without a display"
echo "no display ok"
