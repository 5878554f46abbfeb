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
