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
# The desktop menu's entry, and the game's icon at the sizes desktops ask for when the icon set
# is on this machine (bootstrap fetches it).
entry="$WORK/prefix/share/applications/bulwark.desktop"
[ -f "$entry" ] || fail "no .desktop entry installed"
grep -qx 'Exec=bulwark' "$entry" && grep -qx 'Icon=bulwark' "$entry" && grep -q '^Categories=Game;' "$entry" \
  || fail "the .desktop entry does not start the game with its icon: $(cat "$entry")"
if [ -f "$WORK/prefix/share/bulwark/icons/game-icons.json" ]; then
  for size in 16 32 48 64 128 256; do
    png="$WORK/prefix/share/icons/hicolor/${size}x${size}/apps/bulwark.png"
    [ -f "$png" ] || fail "no ${size}px icon installed"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "the ${size}px icon is $(identify -format '%wx%h' "$png")"
  done
  [ -f "$WORK/prefix/share/icons/hicolor/scalable/apps/bulwark.svg" ] || fail "no scalable icon installed"
  # The installed game draws from the installed copy of the set, with no cache to fall back on.
  HOME="$WORK/nohome" XDG_CACHE_HOME= "$installed" console --data-dir "$WORK/data3" </dev/null 2>"$WORK/icons.log"
  grep -q "No icon set" "$WORK/icons.log" && fail "the installed game did not find the installed icon set"
else
  echo "install: no icon set on this machine; only the entry is checked"
fi
echo "install ok"
