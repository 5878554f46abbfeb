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
