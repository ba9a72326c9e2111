# Helpers of the whole-program tests: a scratch HOME per test, and checks on
# what the program printed and wrote.  Each test script takes the path of the
# built kytro as $1 and sources this file.
set -u
KYTRO="$1"
FAILURES=0
WORK="$(mktemp -d "${TMPDIR:-/tmp}/kytro_e2e.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home"
mkdir -p "$HOME"
cd "$WORK"

fail() {
  echo "FAILED: $*" >&2
  FAILURES=$((FAILURES + 1))
}
# expect_line FILE TEXT: FILE has a line that is exactly TEXT.
expect_line() {
  grep -Fxq -- "$2" "$1" || fail "no line \"$2\" in $1"
}
# expect_text FILE TEXT: FILE contains TEXT somewhere.
expect_text() {
  grep -Fq -- "$2" "$1" || fail "no \"$2\" in $1"
}
# expect_no_text FILE TEXT
expect_no_text() {
  if grep -Fq -- "$2" "$1"; then fail "unexpected \"$2\" in $1"; fi
}
# expect_count FILE TEXT N: TEXT occurs on exactly N lines.
expect_count() {
  local n
  n=$(grep -Fc -- "$2" "$1")
  [ "$n" -eq "$3" ] || fail "\"$2\" on $n lines of $1, expected $3"
}
# expect_key KEY VALUE: the defaults file stores VALUE under KEY.
expect_key() {
  grep -Fx -A1 -- "$1" "$HOME/.kytro.def" | tail -n 1 | grep -Fxq -- "$2" ||
    fail "defaults file does not hold $1 = $2"
}
finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "---- output of the last run:" >&2
    cat "$WORK/out" >&2 2>/dev/null
    exit 1
  fi
  exit 0
}
