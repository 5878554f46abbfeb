#!/usr/bin/env bash
# The balance simulator on the built-in pack: a campaign of 30 battles finishes; a player who buys
# what the upgrader chooses wins waves 1 to 10, one who never upgrades loses before wave 15; and
# one seed plays the same campaign twice, row for row and save byte for byte.
source "$(dirname "$0")/lib.sh"

# simulate DATA_DIR CSV [extra args...]: the rows on stdout, progress into the work folder.
simulate() {
  local data="$1" csv="$2"
  shift 2
  "$BULWARK" simulate --data-dir "$data" --csv "$csv" "$@" 2>>"$WORK/progress.log"
}

# won_waves CSV: the waves the campaign won, one per line.
won_waves() { awk -F, 'NR > 1 && $3 == "Win" { print $2 }' "$1" | sort -n -u; }

first="$(simulate "$WORK/first" "$WORK/first.csv" --battles 30 --seed 1)" ||
  fail "simulate --battles 30 --seed 1 failed: $(tail -5 "$WORK/progress.log")"
[ "$(wc -l <"$WORK/first.csv")" -eq 31 ] || fail "a header and 30 rows: $(cat "$WORK/first.csv")"
[ "$(wc -l <<<"$first")" -eq 31 ] || fail "a header and 30 rows on stdout: $first"
[ -s "$WORK/first/Save.json" ] || fail "the campaign leaves a save"
grep -q "battle 30/30" "$WORK/progress.log" || fail "a progress line per battle: $(cat "$WORK/progress.log")"
awk -F, 'NR > 1 && $3 != "Win" && $3 != "Lose" && $3 != "Timeout" { exit 1 }' "$WORK/first.csv" ||
  fail "every battle is won, lost or timed out: $(cat "$WORK/first.csv")"
for wave in $(seq 1 10); do
  won_waves "$WORK/first.csv" | grep -qx "$wave" ||
    fail "the upgrading player wins wave $wave: $(cat "$WORK/first.csv")"
done

# Determinism: the same seed plays the same campaign.
second="$(simulate "$WORK/second" "$WORK/second.csv" --battles 30 --seed 1)" ||
  fail "the second campaign failed"
[ "$first" = "$second" ] || fail "one seed, different rows: $(diff <(echo "$first") <(echo "$second"))"
cmp -s "$WORK/first.csv" "$WORK/second.csv" || fail "one seed, different CSV"
cmp -s "$WORK/first/Save.json" "$WORK/second/Save.json" || fail "one seed, different saves"

# Never upgrading: a loss comes before wave 15. Fifteen battles suffice, as a player who won them
# all would stand at wave 16.
simulate "$WORK/idle" "$WORK/idle.csv" --battles 15 --seed 1 --no-upgrades >/dev/null ||
  fail "simulate --no-upgrades failed"
awk -F, 'NR > 1 && $3 == "Lose" && $2 < 15 { found = 1 } END { exit !found }' "$WORK/idle.csv" ||
  fail "the player who never upgrades loses before wave 15: $(cat "$WORK/idle.csv")"
awk -F, 'NR > 1 && $8 != 1 { exit 1 }' "$WORK/idle.csv" ||
  fail "without upgrades the castle stays at level 1: $(cat "$WORK/idle.csv")"

# A battle that outlasts the limit is ended and counted as a timeout; the wave stays.
limited="$(simulate "$WORK/limited" "$WORK/limited.csv" --battles 2 --seed 1 --battle-limit 3)" ||
  fail "simulate --battle-limit failed"
awk -F, 'NR > 1 && !($3 == "Timeout" && $2 == 1) { exit 1 } END { exit NR != 3 }' \
  "$WORK/limited.csv" || fail "two timeouts at wave 1: $(cat "$WORK/limited.csv")"

# Bad input is refused with status 2 and no campaign.
if "$BULWARK" simulate --battles 0 >/dev/null 2>&1; then fail "--battles 0 is refused"; fi
if "$BULWARK" simulate --battles x >/dev/null 2>&1; then fail "--battles x is refused"; fi

echo "simulate: ok"
