#!/usr/bin/env bash
# The console answers one JSON line per command; stdout carries nothing else.
source "$(dirname "$0")/lib.sh"

# The fresh game's privacy panel is accepted and its tutorial skipped after the first look.
out="$(printf 'state\ntap GdprAcceptButton\ntutorial skip\nmode Battle\nstep\nstate\n' \
  | run_console "$WORK/data")"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 6 ] || fail "expected six answers, got: $out"
while IFS= read -r line; do
  expect_json "$line" '.ok == true' "every answer is ok"
done <<<"$out"
expect_json "$(sed -n 1p <<<"$out")" '.mode == "PrepareBattle" and .wave == 1 and .step == 0' "fresh start"
expect_json "$(sed -n 6p <<<"$out")" '.mode == "Battle" and .step == 1' "battle after one step"

# Bad commands answer ok:false and the session goes on.
out="$(printf 'bogus\nstep x\nmode Nowhere\nmode Battle\nmode Town\nstate\n' | run_console "$WORK/data")"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 6 ] || fail "expected six answers, got: $out"
expect_json "$(sed -n 1p <<<"$out")" '.ok == false and (.error | length > 0)' "unknown command"
expect_json "$(sed -n 2p <<<"$out")" '.ok == false' "malformed step"
expect_json "$(sed -n 3p <<<"$out")" '.ok == false' "unknown mode"
expect_json "$(sed -n 5p <<<"$out")" '.ok == false' "town button refused during a battle"
expect_json "$(sed -n 6p <<<"$out")" '.ok == true' "state still answers"

# End of input ends the program with status 0; quit stops reading.
printf 'quit\nstate\n' | run_console "$WORK/data" >"$WORK/quit.out" || fail "quit exit status"
[ "$(wc -l <"$WORK/quit.out")" -eq 1 ] || fail "quit did not stop the session"
echo "console session ok"
