#!/usr/bin/env bash
# A player's first visit to the town through the console: the pub with its income, the castle,
# the background turrets, a hero bought, equipped and moved, a talent and a restored Tent. All of
# it survives a save and a restart, when the pub pays one period at start.
source "$(dirname "$0")/lib.sh"

# The pack with enough to spend, and the Tent open from the first wave, so that the whole town
# can be bought on a fresh start.
content="$WORK/content"
cp -r "$(dirname "$0")/../../content" "$content"
jq '(.[] | select(.Id == "Soft") | .InitialValue) = 100000
  | (.[] | select(.Id == "Bolts") | .InitialValue) = 10
  | (.[] | select(.Id == "Hard") | .InitialValue) = 1000
  | (.[] | select(.Id == "TalentPoint") | .InitialValue) = 3' \
  "$(dirname "$0")/../../content/resources.json" >"$content/resources.json"
jq '(.Buildings[] | select(.Id == "Tent") | .RequiredWave) = 1' \
  "$(dirname "$0")/../../content/balance/buildings.json" >"$content/balance/buildings.json"

pub="$content/balance/pub.json"
pub_price="$(jq '.UnlockCost' "$pub")"
# What a level-1 pub pays per period, truncated as the game does.
income="$(jq '(.IncomePeriod * .IncomePerMinute[0] / 60) | floor' "$pub")"
[ "$income" -gt 0 ] || fail "the pack's first pub level pays nothing"

data="$WORK/data"
# A fresh game: the privacy panel is accepted and the tutorial skipped (tutorial.sh follows it).
commands='tap GdprAcceptButton
tutorial skip
state
buy pub
state
step
state
buy castle
buy turrets
step
buy hero cool_man HeroSlot2
step
state
equip HeroSlot1 cool_man
step
state
equip HeroSlot2 assault_girl
buy talent HeroesDamage
restore Tent
step
save
step
state
'
out="$(printf '%s' "$commands" | run_console "$data" --content "$content")"
[ "$(wc -l <<<"$out")" -eq "$(printf '%s' "$commands" | wc -l)" ] || fail "one answer per command: $out"
# The answers after the two set-up commands, counted from 1.
line() { sed -n "$(($1 + 2))p" <<<"$out"; }
while IFS= read -r answer; do
  expect_json "$answer" '.ok == true' "every command is carried out"
done <<<"$out"

soft_start="$(line 1 | jq '.resources.Soft.amount')"
expect_json "$(line 1)" '.pub == {"built":false,"level":1} and .castle == 1 and .turretsLevel == 1
  and .towers.HeroSlot1 == "assault_girl" and .buildings.Tent.ruin == true' "a fresh town"
expect_json "$(line 2)" '.result == true' "the pub is bought"
# Paid for at once, built by the next step, which pays its first period.
expect_json "$(line 3)" ".pub.built == false and .resources.Soft.amount == $soft_start - $pub_price" \
  "the pub's price is paid before the step"
expect_json "$(line 5)" ".pub == {\"built\":true,\"level\":1}
  and .resources.Soft.amount == $soft_start - $pub_price + $income" "the first income in the building step"

expect_json "$(line 6)" '.result == true' "the castle is upgraded"
expect_json "$(line 7)" '.result == true' "the turrets are upgraded"
expect_json "$(line 9)" '.result == true' "the hero is bought for the second slot"
expect_json "$(line 11)" '.castle == 2 and .turretsLevel == 2 and .towers.BackgroundSlot1 == "ballista"
  and .towers.HeroSlot2 == "cool_man" and .settings.cool_man == {"level":1,"open":true}' \
  "castle, turret and the bought hero in its slot"
expect_json "$(line 14)" '.towers.HeroSlot1 == "cool_man" and .towers.HeroSlot2 == null' \
  "the hero moved to the first slot and left the second"
expect_json "$(line 16)" '.result == true' "the talent is learned"
expect_json "$(line 17)" '.result == true' "the Tent is restored"

final="$(line 21)"
expect_json "$final" '.towers.HeroSlot1 == "cool_man" and .towers.HeroSlot2 == "assault_girl"
  and .talents.HeroesDamage == 1 and .resources.TalentPoint.amount == 2
  and .buildings.Tent == {"level":1,"ruin":false} and .resources.Hard.amount < 1000
  and (.messages | length) == 0' "the whole town, nothing refused"

# A restart with the same data folder: everything is back, and the pub pays one period at start.
out="$(printf 'state\n' | run_console "$data" --content "$content")"
soft_saved="$(jq '.resources.Soft.amount' <<<"$final")"
expect_json "$out" ".resources.Soft.amount == $soft_saved + $income" "one period paid at start"
for key in pub castle turretsLevel towers settings talents buildings; do
  [ "$(jq -c ".$key" <<<"$out")" = "$(jq -c ".$key" <<<"$final")" ] \
    || fail "$key after the restart: $(jq -c ".$key" <<<"$out"), before: $(jq -c ".$key" <<<"$final")"
done
for id in Hard Bolts TalentPoint; do
  [ "$(jq ".resources.$id" <<<"$out")" = "$(jq ".resources.$id" <<<"$final")" ] \
    || fail "$id changed over the restart"
done
echo "town session ok"
