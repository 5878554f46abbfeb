#!/usr/bin/env bash
# After `cmake --install`, the installed binary finds the installed content
# pack with no flag (not the source tree's), and --content points elsewhere.
source "$(dirname "$0")/lib.sh"

build_dir="$(cd "$(dirname "$BULWARK")/.." && pwd)"
cmake --install "$build_dir" --prefix "$WORK/prefix" >/dev/null
installed="$WORK/prefix/bin/bulwark"
[ -x "$installed" ] || fail "no installed binary"
content="$WORK/prefix/share/bulwark/content"
[ -f "$content/resources.json" ] || fail "no installed content pack"

# Mark the installed pack so we can tell which one was read.
jq 'map(if .Id == "Soft" then .InitialValue = 4321 else . end)' "$content/resources.json" >"$WORK/r.json"
mv "$WORK/r.json" "$content/resources.json"
out="$(echo state | "$installed" console --data-dir "$WORK/data" 2>/dev/null)"
expect_json "$out" '.resources.Soft.amount == 4321' "the installed binary reads the installed pack"

# --content wins.
cp -r "$content" "$WORK/other"
jq 'map(if .Id == "Soft" then .InitialValue = 777 else . end)' "$WORK/other/resources.json" >"$WORK/r.json"
mv "$WORK/r.json" "$WORK/other/resources.json"
out="$(echo state | "$installed" console --data-dir "$WORK/data2" --content "$WORK/other" 2>/dev/null)"
expect_json "$out" '.resources.Soft.amount == 777' "--content points elsewhere"
echo "install ok"
