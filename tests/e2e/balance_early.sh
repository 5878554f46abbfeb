#!/usr/bin/env bash
# The built-in content's early curve: two seeds of the upgrading player over 60 battles and the
# player who never buys over 15 meet the balance targets that a short run can show (the wall is
# hit from wave 5 on, no wave takes more than 8 tries, the median wave rises every 30 battles,
# the next upgrade costs one to six battles of earnings from battle 20, and the player who never
# buys loses before wave 12).
source "$(dirname "$0")/lib.sh"
TARGETS="$(dirname "$0")/../../scripts/balance-targets"

"$BULWARK" simulate --seeds 1-2 --jobs 2 --battles 60 --policy upgrader \
  --csv "$WORK/upgrader.csv" 2>"$WORK/upgrader.log" ||
  fail "the upgrader campaigns failed: $(tail -5 "$WORK/upgrader.log")"
"$BULWARK" simulate --seeds 1-2 --jobs 2 --battles 15 --policy none \
  --csv "$WORK/none.csv" 2>"$WORK/none.log" ||
  fail "the none campaigns failed: $(tail -5 "$WORK/none.log")"
"$TARGETS" --early "$WORK/upgrader.csv" "$WORK/none.csv" >"$WORK/targets.txt" ||
  fail "early balance targets: $(cat "$WORK/targets.txt")"
# The checker itself tells a failing curve: a campaign stuck at one wave fails it.
awk -F, 'BEGIN { OFS = "," } NR == 1 { print; next } $13 == 1 && $1 > 20 { $2 = 20; $3 = "Lose" } { print }' \
  "$WORK/upgrader.csv" >"$WORK/stuck.csv"
if "$TARGETS" --early "$WORK/stuck.csv" "$WORK/none.csv" >"$WORK/stuck.txt"; then
  fail "a campaign stuck at wave 20 passes: $(cat "$WORK/stuck.txt")"
fi
grep -q "^FAIL no wall" "$WORK/stuck.txt" || fail "the stuck wave is named: $(cat "$WORK/stuck.txt")"
echo "balance_early: ok"
