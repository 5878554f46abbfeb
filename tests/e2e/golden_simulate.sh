#!/usr/bin/env bash
# The battle as it stands: twelve and sixty simulated battles from seed 1 give exactly the rows and
# the saves kept in tests/golden/. A change meant to alter the battle (or the save) rewrites them with
# scripts/update-golden, and its commit shows the new rows.
source "$(dirname "$0")/lib.sh"

golden="$(dirname "$0")/../golden"
# Twelve battles cover the first waves quickly; sixty reach the later ones (bosses, the tougher
# kinds, the upgrades bought late), where a change can alter the battle without touching the
# first twelve.
for battles in 12 60; do
  kept_rows="$golden/simulate-battles-$battles-seed-1.csv"
  kept_save="$golden/simulate-battles-$battles-seed-1.save.json"
  for kept in "$kept_rows" "$kept_save"; do
    [ -s "$kept" ] || fail "no golden file $kept"
  done
  data="$WORK/data-$battles"
  rows="$WORK/rows-$battles.csv"
  "$BULWARK" simulate --data-dir "$data" --battles "$battles" --seed 1 --csv "$rows" \
    >/dev/null 2>"$WORK/progress.log" || fail "simulate failed: $(tail -5 "$WORK/progress.log")"
  diff -u "$kept_rows" "$rows" >"$WORK/rows.diff" ||
    fail "the battle changed over $battles battles (scripts/update-golden rewrites the rows if that is meant):
$(head -60 "$WORK/rows.diff")"
  cmp -s "$kept_save" "$data/Save.json" ||
    fail "the save after $battles battles changed (scripts/update-golden rewrites it if that is meant):
$(diff <(tr ',' '\n' <"$kept_save") <(tr ',' '\n' <"$data/Save.json") | head -40)"
done

echo "golden_simulate: ok"
