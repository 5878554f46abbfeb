#!/usr/bin/env bash
# Several seeds in one call: each campaign is played in its own process and data folder, and the
# gathered CSV holds, seed after seed, exactly the rows each seed gives when played alone; the
# scripted players differ as their names say.
source "$(dirname "$0")/lib.sh"

# rows_of SEED CSV: the rows of one seed from a gathered file, header dropped.
rows_of() { awk -F, -v seed="$1" 'NR > 1 && $13 == seed' "$2"; }

"$BULWARK" simulate --seeds 1-3 --jobs 3 --battles 6 --data-dir "$WORK/together" \
  --csv "$WORK/together.csv" >/dev/null 2>"$WORK/together.log" ||
  fail "simulate --seeds 1-3 failed: $(tail -5 "$WORK/together.log")"
[ "$(wc -l <"$WORK/together.csv")" -eq 19 ] || fail "a header and 3 x 6 rows: $(cat "$WORK/together.csv")"
[ "$(head -1 "$WORK/together.csv" | cut -d, -f13,14)" = "seed,policy" ] ||
  fail "the seed and the policy are columns: $(head -1 "$WORK/together.csv")"
for seed in 1 2 3; do
  [ -s "$WORK/together/seed-$seed/Save.json" ] || fail "seed $seed has its own data folder"
done
# One progress bar, not a line per battle.
grep -q "18/18 battles" "$WORK/together.log" || fail "the progress bar ends full: $(cat "$WORK/together.log")"
! grep -q "simulate: battle" "$WORK/together.log" || fail "no per-battle lines: $(cat "$WORK/together.log")"

# Played one after the other, alone, with the same data folder layout: the same rows.
for seed in 1 2 3; do
  "$BULWARK" simulate --seed "$seed" --battles 6 --data-dir "$WORK/alone-$seed" \
    --csv "$WORK/alone-$seed.csv" >/dev/null 2>>"$WORK/alone.log" || fail "seed $seed alone failed"
  diff <(rows_of "$seed" "$WORK/together.csv") <(tail -n +2 "$WORK/alone-$seed.csv") >"$WORK/diff" ||
    fail "seed $seed gives other rows in parallel: $(cat "$WORK/diff")"
done
# One campaign at a time gives the same file as three at once; stdout takes it without --csv.
"$BULWARK" simulate --seeds 1-3 --jobs 1 --battles 6 >"$WORK/serial.csv" 2>/dev/null ||
  fail "simulate --seeds 1-3 --jobs 1 failed"
cmp -s "$WORK/serial.csv" "$WORK/together.csv" ||
  fail "serial and parallel differ: $(diff "$WORK/serial.csv" "$WORK/together.csv")"

# The policies: none never buys, idle buys but casts nothing, the upgrader does both.
"$BULWARK" simulate --seeds 1 --policy none --battles 4 >"$WORK/none.csv" 2>/dev/null ||
  fail "--policy none failed"
awk -F, 'NR > 1 && ($10 != 0 || $14 != "none") { exit 1 }' "$WORK/none.csv" ||
  fail "the none policy spends nothing: $(cat "$WORK/none.csv")"
"$BULWARK" simulate --seeds 1 --policy idle --battles 4 >"$WORK/idle.csv" 2>/dev/null ||
  fail "--policy idle failed"
awk -F, 'NR > 1 && $10 > 0 { spent = 1 } END { exit !spent }' "$WORK/idle.csv" ||
  fail "the idle policy buys: $(cat "$WORK/idle.csv")"
awk -F, 'NR > 1 && $12 > max { max = $12 } END { exit !(max > 2) }' "$WORK/idle.csv" ||
  fail "bought levels add up: $(cat "$WORK/idle.csv")"

# Bad input is refused with status 2.
for bad in "5-1" "x" "1,,2" "1,1" "" "1-"; do
  status=0
  "$BULWARK" simulate --seeds "$bad" --battles 1 >/dev/null 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "--seeds '$bad' is refused with status 2, got $status"
done
status=0
"$BULWARK" simulate --seeds 1-2 --seed 1 --battles 1 >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--seed with --seeds is refused"
status=0
"$BULWARK" simulate --policy lazy --battles 1 >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown policy is refused"

echo "simulate_seeds: ok"
