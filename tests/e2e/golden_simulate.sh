#!/usr/bin/env bash
# The battle as it stands: twelve simulated battles from seed 1 give exactly the rows and the save
# kept in tests/golden/. A change meant to alter the battle (or the save) rewrites them with
# scripts/update-golden, and its commit shows the new rows.
source "$(dirname "$0")/lib.sh"

golden="$(dirname "$0")/../golden"
for kept in "$golden/simulate-battles-12-seed-1.csv" "$golden/simulate-battles-12-seed-1.save.json"; do
  [ -s "$kept" ] || fail "no golden file $kept"
done

"$BULWARK" simulate --data-dir "$WORK/data" --battles 12 --seed 1 --csv "$WORK/rows.csv" \
  >/dev/null 2>"$WORK/progress.log" || fail "simulate failed: $(tail -5 "$WORK/progress.log")"
diff -u "$golden/simulate-battles-12-seed-1.csv" "$WORK/rows.csv" >"$WORK/rows.diff" ||
  fail "the battle changed (scripts/update-golden rewrites the rows if that is meant):
$(cat "$WORK/rows.diff")"
cmp -s "$golden/simulate-battles-12-seed-1.save.json" "$WORK/data/Save.json" ||
  fail "the save after the battles changed (scripts/update-golden rewrites it if that is meant):
$(diff <(tr ',' '\n' <"$golden/simulate-battles-12-seed-1.save.json") <(tr ',' '\n' <"$WORK/data/Save.json") | head -40)"

echo "golden_simulate: ok"
