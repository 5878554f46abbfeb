# Helpers for the end-to-end console scripts. Each script gets the bulwark
# binary as $1 and runs in a fresh temporary data folder.
set -euo pipefail

BULWARK="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# run_console DATA_DIR [extra args...] < commands  -> answers on stdout
run_console() {
  local data="$1"
  shift
  "$BULWARK" console --data-dir "$data" "$@" 2>>"$WORK/stderr.log"
}

# expect_json LINE JQ_FILTER DESCRIPTION: the filter must print true.
expect_json() {
  local line="$1" filter="$2" what="$3"
  local result
  result="$(printf '%s' "$line" | jq -e "$filter" 2>/dev/null)" || fail "$what: $line"
  [ "$result" = "true" ] || fail "$what: $line"
}
