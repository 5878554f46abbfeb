#!/usr/bin/env bash
# --help, --version, bad options and a broken content pack.
source "$(dirname "$0")/lib.sh"

"$BULWARK" --help >"$WORK/help" || fail "--help exit status"
grep -q console "$WORK/help" || fail "--help does not mention the console"
"$BULWARK" --version | grep -q '^bulwark ' || fail "--version"

set +e
"$BULWARK" --no-such-option >/dev/null 2>&1
status=$?
set -e
[ "$status" -eq 2 ] || fail "a bad option exits $status, not 2"

# Values that parse but mean nothing: refused, never handed to the game.
for args in "simulate --battle-limit nan" "simulate --battle-limit NaN" "simulate --battle-limit inf" \
  "simulate --battle-limit -infinity" "console --seed -1" "console --seed 18446744073709551616" \
  "console --seed 1.5"; do
  set +e
  # shellcheck disable=SC2086
  echo state | "$BULWARK" $args --data-dir "$WORK/bad" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "'$args' exits $status, not 2"
  [ ! -s "$WORK/out" ] || fail "'$args' started the game"
done
set +e
echo state | "$BULWARK" console --data-dir "" >"$WORK/out" 2>"$WORK/err"
status=$?
set -e
[ "$status" -eq 2 ] || fail "an empty --data-dir exits $status, not 2"
grep -q 'data-dir' "$WORK/err" || fail "the error does not name --data-dir: $(cat "$WORK/err")"
echo state | "$BULWARK" console --seed 18446744073709551615 --data-dir "$WORK/max" 2>/dev/null | jq -e .ok >/dev/null \
  || fail "the largest seed is refused"

# One game per data folder: a second one says the folder is in use and exits 1.
mkfifo "$WORK/hold"
"$BULWARK" console --data-dir "$WORK/shared" <"$WORK/hold" >"$WORK/first.out" 2>/dev/null &
first=$!
exec 7>"$WORK/hold"
echo state >&7
for _ in $(seq 1 200); do [ -s "$WORK/first.out" ] && break; sleep 0.1; done
[ -s "$WORK/first.out" ] || fail "the first game did not start"
set +e
echo state | "$BULWARK" console --data-dir "$WORK/shared" >"$WORK/second.out" 2>"$WORK/second.err"
status=$?
set -e
exec 7>&-
wait "$first" || fail "the first game did not end cleanly"
[ "$status" -eq 1 ] || fail "a second game on the folder exits $status, not 1"
[ ! -s "$WORK/second.out" ] || fail "the second game answered commands"
grep -q 'in use' "$WORK/second.err" || fail "the refusal does not say why: $(cat "$WORK/second.err")"

# A view file the game needs is missing: the start stops, naming it.
cp -r "$(dirname "$0")/../../content" "$WORK/noviews"
rm "$WORK/noviews/views/towers.json"
set +e
echo state | "$BULWARK" console --data-dir "$WORK/data" --content "$WORK/noviews" >"$WORK/out" 2>"$WORK/err"
status=$?
set -e
[ "$status" -eq 2 ] || fail "a missing views/towers.json exits $status, not 2"
grep -q 'views/towers.json' "$WORK/err" || fail "the error does not name the file: $(cat "$WORK/err")"

cp -r "$(dirname "$0")/../../content" "$WORK/content"
echo '{ not json' >"$WORK/content/resources.json"
set +e
echo state | "$BULWARK" console --data-dir "$WORK/data" --content "$WORK/content" >"$WORK/out" 2>"$WORK/err"
status=$?
set -e
[ "$status" -eq 2 ] || fail "broken content exits $status, not 2"
[ ! -s "$WORK/out" ] || fail "broken content wrote to stdout"
grep -q 'resources.json' "$WORK/err" || fail "the error does not name the file: $(cat "$WORK/err")"
echo "command line ok"
