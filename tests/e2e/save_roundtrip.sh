#!/usr/bin/env bash
# A save found in the data folder is loaded, reported by `state`, and written
# back in the same forms with the configured resources added.
source "$(dirname "$0")/lib.sh"

data="$WORK/data"
mkdir -p "$data"
cat >"$data/Save.json" <<'JSON'
[{"IsSingleton":null,"Wave":4,"Level":3,"CastleLevel":2,"Profile":{"Playtime":812.5}},{"Resource":{"Id":"Soft","Amount":1200,"Capacity":-1}}]
JSON
cp "$data/Save.json" "$WORK/original.json"

out="$(printf 'state\nsave\nstep\n' | run_console "$data")"
expect_json "$(sed -n 1p <<<"$out")" \
  '.wave == 4 and .level == 3 and .castle == 2 and .resources.Soft.amount == 1200 and .resources.Soft.capacity == -1' \
  "state shows the loaded save"

saved="$data/Save.json"
jq -e . "$saved" >/dev/null || fail "the written save is not JSON"
# The singleton comes first, with its values in their forms and the play time not going back.
jq -e '.[0] | (keys_unsorted == ["IsSingleton","Wave","Level","CastleLevel","Profile"]) and .IsSingleton == null
       and .Wave == 4 and .Level == 3 and .CastleLevel == 2 and .Profile.Playtime >= 812.5' "$saved" >/dev/null \
  || fail "singleton written back differently: $(jq -c '.[0]' "$saved")"
jq -e '.[1] == {"Resource":{"Id":"Soft","Amount":1200,"Capacity":-1}}' "$saved" >/dev/null \
  || fail "Soft written back differently: $(jq -c '.[1]' "$saved")"
for id in Hard Bolts Experience TalentPoint Mana Hp; do
  jq -e --arg id "$id" '[.[] | select(.Resource.Id == $id)] | length == 1' "$saved" >/dev/null \
    || fail "configured resource $id missing from the save"
done
# The previous good save is kept beside it.
cmp -s "$data/Save.json.bak" "$WORK/original.json" || fail "Save.json.bak is not the previous save"

# A restart loads what was written.
out="$(printf 'state\n' | run_console "$data")"
expect_json "$out" '.wave == 4 and .resources.Soft.amount == 1200' "restart loads the written save"

# A save that cannot be read is moved aside, never lost, and the backup is loaded.
echo '{ broken' >"$data/Save.json"
out="$(printf 'state\n' | run_console "$data")"
expect_json "$out" '.wave == 4' "the backup is loaded after a broken save"
ls "$data" | grep -q '^Save.json.corrupt-' || fail "the broken save was not kept aside: $(ls "$data")"
grep -l '{ broken' "$data"/Save.json.corrupt-* >/dev/null || fail "the kept file lost its bytes"

# A fresh folder starts silently and the first step writes a save.
out="$(printf 'state\ntap GdprAcceptButton\nstep\n' | run_console "$WORK/fresh")"
expect_json "$(sed -n 1p <<<"$out")" '.wave == 1 and .level == 1 and .castle == 1' "fresh start"
ls "$WORK/fresh" | grep -q corrupt && fail "a fresh start moved something aside"
echo "save round trip ok"
