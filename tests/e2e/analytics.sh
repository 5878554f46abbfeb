#!/usr/bin/env bash
# A console session reports its battle and its minutes of play to analytics.jsonl, one JSON
# object a line, appended across runs; a log that cannot be written never stops the game.
source "$(dirname "$0")/lib.sh"

data="$WORK/data"
log="$data/analytics.jsonl"

# A battle starts, is left after ten seconds of kills, and the first minute of play passes in
# the town. First the privacy panel is accepted and the tutorial skipped, whose steps would
# report themselves (tutorial.sh looks at those).
out="$(printf 'tap GdprAcceptButton\ntutorial skip\nstate\nmode Battle\nstep 600\nend-battle\nstep\nstep 3700\nstate\n' \
  | run_console "$data" --seed 7)"
while IFS= read -r line; do
  expect_json "$line" '.ok == true' "every answer is ok"
done <<<"$out"
[ -s "$log" ] || fail "no analytics log after a session"
jq -e . "$log" >/dev/null || fail "the analytics log is not one JSON object a line: $(cat "$log")"

# The whole log as one array, for the checks below.
events="$(jq -cs . "$log")"
check() {
  local filter="$1" what="$2"
  jq -e "$filter" <<<"$events" >/dev/null || fail "$what: $(cat "$log")"
}

check '.[0] == {"service":"analytics","type":"progression","status":"Start","progression":"1","fields":{}}' \
  "the battle start comes first, as a progression start of wave 1"
check 'all(.[]; .service == "analytics" or .service == "attribution" or .service == "engine")' \
  "every line names its service"

# Leaving the battle: the four progress events in a row, with the same fields.
check '[.[] | select(.name == "progress" or .type == "progression")] | length == 5' \
  "one start and four progress events"
check '(map(.name == "progress" and .service == "attribution") | index(true)) as $i
       | .[$i].fields == {"level":"1","status":"Cancel","time":"0"}
       and (.[$i+1] | .type == "design" and .name == "progress")
       and (.[$i+2] | .type == "progression" and .status == "Undefined" and .progression == "1")
       and (.[$i+3] | .service == "engine" and .name == "progress")
       and (.[$i+1].fields | keys_unsorted == ["wave","status","time","dps","duration"]
            and .wave == 1 and .status == 2 and .time == 0 and .duration > 0)
       and .[$i+1].fields.dps > 0
       and .[$i+1].fields == .[$i+2].fields and .[$i+1].fields == .[$i+3].fields' \
  "a cancelled battle sends the progress events with status Cancel and Undefined"

# The minute: the timer on both services, once.
check '(map(.service == "attribution" and .name == "timer") | index(true)) as $i
       | .[$i].fields == {"time":"1"}
       and .[$i+1] == {"service":"analytics","type":"design","name":"timer","value":1}' \
  "the first minute sends the timer events"
check '[.[] | select(.name == "timer")] | length == 2' "one minute, one pair of timer events"

# The kills' gains are batched: one event per resource for the wave, sent after the progress
# events, and together they are what the purse gained.
soft_before="$(sed -n 3p <<<"$out" | jq .resources.Soft.amount)"
soft_gained=$(( $(sed -n 9p <<<"$out" | jq .resources.Soft.amount) - soft_before ))
[ "$soft_gained" -gt 0 ] || fail "ten seconds of battle earned no soft: $out"
check '[.[] | select(.type == "resource" and .currency == "Soft" and .itemType == "Battle")]
       | length == 1 and .[0].flow == "Source" and .[0].itemId == "wave_1"' \
  "the battle's soft flushed as one event"
check "[.[] | select(.type == \"resource\" and .currency == \"Soft\")
        | if .flow == \"Source\" then .amount else -.amount end] | add == $soft_gained" \
  "the soft events add up to the $soft_gained the purse gained"
check '[.[] | select(.type == "resource" and .currency == "Experience" and .itemType == "Battle")]
       | length == 1 and .[0].itemId == "Wave_1" and .[0].amount > 0' \
  "the battle's experience as one event"
check '(map(.service == "engine") | index(true)) as $e
       | (map(.type == "resource" and .itemType == "Battle") | index(true)) > $e' \
  "the flush follows the progress events"
check 'all(.[] | select(.type == "resource"); .itemType != "Cheat" and .itemId != "Cheat"
       and (.flow == "Source" or .itemId != "Recovery"))' "no cheat or mana recovery spending"

# A later run appends; the earlier lines stay as they were.
before="$(cat "$log")"
printf 'mode Battle\nstep 10\n' | run_console "$data" --seed 7 >/dev/null
after="$(cat "$log")"
[ "${after:0:${#before}}" = "$before" ] || fail "a later run changed the earlier lines"
[ "$(wc -l <<<"$after")" -gt "$(wc -l <<<"$before")" ] || fail "the later battle start was not added"
tail -n 1 "$log" | jq -e '.type == "progression" and .status == "Start"' >/dev/null \
  || fail "the later run's battle start: $(tail -n 1 "$log")"

# A folder where the log should be: the game plays on and says so once.
broken="$WORK/broken"
mkdir -p "$broken/analytics.jsonl"
out="$(printf 'tap GdprAcceptButton\nmode Battle\nstep 60\nend-battle\nstep 3700\nstate\n' \
  | "$BULWARK" console --data-dir "$broken" --seed 7 2>"$WORK/broken.err")" \
  || fail "the game stopped over an unwritable analytics log"
[ "$(wc -l <<<"$out")" -eq 6 ] || fail "expected six answers, got: $out"
expect_json "$(sed -n 6p <<<"$out")" '.ok == true and .playtime >= 60' "the game went on"
[ "$(grep -c 'Analytics events cannot be written' "$WORK/broken.err")" -eq 1 ] \
  || fail "the unwritable log should be reported exactly once: $(cat "$WORK/broken.err")"

echo "analytics ok"
