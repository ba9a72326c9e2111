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
# expect_said FILE INPUT TEXT: TEXT on a line of FILE that is not the echo
# of a line of INPUT (a prompt followed by the line read), so that what the
# run says is not taken for the answer it was given.
expect_said() {
  awk -v text="$3" 'NR == FNR { if ($0 != "") read[$0] = 1; next }
    { echo = 0
      for (line in read)
        if (substr($0, length($0) - length(line)) == ":" line) echo = 1
      if (!echo && index($0, text)) found = 1 }
    END { exit !found }' "$2" "$1" || fail "no \"$3\" said in $1"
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
# start_xvfb: a virtual X server of this test's own; the server picks a free
# display and writes its number on a pipe.  It is stopped when the test ends.
# A machine without Xvfb skips the test.
start_xvfb() {
  if ! command -v Xvfb > /dev/null; then
    echo "Xvfb missing: skipped"
    exit 77
  fi
  exec 4> >(cat > "$WORK/display")
  Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb=$!
  exec 4>&-
  for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$WORK/display")"
  cleanup() { kill "$xvfb" 2> /dev/null; rm -rf "$WORK"; }
  trap cleanup EXIT
}
# run_kytro NAME LIMIT ARGS...: kytro with standard input from NAME.in (when
# there is one, else /dev/null), its output (the first 1000000 bytes, so that
# a run that loops cannot fill the disk) in NAME.out and in "out", the exit
# status in $rc (124 when the time-out of LIMIT seconds ended it).  A
# program that cannot open a window skips the test.
run_kytro() {
  local name="$1" limit="$2"
  shift 2
  local input=/dev/null
  [ -f "$name.in" ] && input="$name.in"
  timeout "$limit" "$KYTRO" "$@" < "$input" 2>&1 | head -c 1000000 > "$name.out"
  rc=${PIPESTATUS[0]}
  if grep -Fq "problem opening the graphics output window" "$name.out"; then
    echo "The graphics system cannot open a window yet: skipped"
    exit 77
  fi
  cp "$name.out" out
}
# run_road NAME ROAD LINES OPTIONS: kytro with LINES (printf %b escapes)
# under ROAD (com: the command stream, from NAME.com.in; mac: the start-up
# macro NAME.mac, standard input /dev/null) and the OPTIONS (split at
# blanks), 30 s at most; the output in NAME.ROAD.out, the exit status in
# NAME.ROAD.rc ("no window" when the window did not open: run_kytro's skip
# ends the process, which cannot skip the test from a parallel run).  A
# window that did not open is tried twice more: with many runs connecting
# at once the virtual server may turn one away.
run_road() {
  local name="$1" road="$2" lines="$3" options="$4" try
  if [ "$road" = com ]; then
    printf '%b\n' "$lines" > "$name.com.in"
  else
    printf '%b\n' "$lines" > "$name.mac"
  fi
  for try in 1 2 3; do
    echo "no window" > "$name.$road.rc"
    # shellcheck disable=SC2086
    (
      if [ "$road" = com ]; then
        run_kytro "$name.com" 30 $options -com
      else
        run_kytro "$name.mac" 30 $options "-mac$name.mac"
      fi
      echo "$rc" > "$name.$road.rc"
    )
    [ "$(cat "$name.$road.rc")" != "no window" ] && break
    sleep 1
  done
}
# run_cases JOBS WIDTH CASE...: run_case (the test's own, exported with
# run_road and run_kytro) of every case of WIDTH fields (name, lines before
# the failing answer, the answer, the next line, what the run must say,
# kytro's options, then any fields of the test's own) under both roads,
# JOBS runs at a time.  run_case is given the name, the road and every
# field but what the run must say.
run_cases() {
  local jobs="$1" width="$2" i road
  shift 2
  for ((i = 1; i <= $#; i += width)); do
    for road in com mac; do
      printf '%s\0' "${!i}" "$road" "${@:i+1:3}" "${@:i+5:width-5}"
    done
  done | xargs -0 -n "$width" -P "$jobs" bash -c 'run_case "$@"' _
}
# failed_run NAME ROAD: the run of run_road ended by itself with exit
# status 1; false (the failure noted) when its window did not open.
failed_run() {
  local name="$1" road="$2" rc
  rc=$(cat "$name.$road.rc")
  if [ "$rc" = "no window" ]; then
    fail "$name ($road): the window did not open"
    return 1
  fi
  [ "$rc" -ne 124 ] || fail "$name ($road): the run did not end"
  [ "$rc" -eq 1 ] || fail "$name ($road): exit status $rc, expected 1"
}
# expect_refused_runs WIDTH CASE...: every case of WIDTH fields (as for
# run_cases) was refused under both roads: the run ended by itself with
# exit status 1 and said what it must once; under the command stream the
# line after the failing answer was read once, by the menu the command was
# chosen in (no line of the script refused after it, no command cancelled),
# and a start-up macro ended at the failure.
expect_refused_runs() {
  local width="$1" i road name next said out n
  shift
  local cases=("$@")
  for ((i = 0; i < ${#cases[@]}; i += width)); do
    name="${cases[i]}" next="${cases[i + 3]}" said="${cases[i + 4]}"
    for road in com mac; do
      out="$name.$road.out"
      failed_run "$name" "$road" || continue
      expect_count "$out" "$said" 1
      n=$(grep -c -- ":$next\$" "$out")
      if [ $road = com ]; then
        [ "$n" -eq 1 ] || fail "$name (com): the line after the failing answer was read $n times"
        expect_count "$out" 'does not correspond' 0
        expect_count "$out" 'the command is cancelled' 0
      else
        [ "$n" -eq 0 ] || fail "$name (mac): the macro went on after the failure"
      fi
    done
  done
}
# play_refused_macro MACRO OUT [REASON]: runs the window with MACRO as its
# start-up macro, standard input empty, into OUT (skipped, exit 77, where no
# window opens); a command refused in it ended it: exit status 1 and the
# macro's end line, the only ERROR line, with the line REASON (when given)
# once before it.
play_refused_macro() {
  local macro="$1" out="$2" reason="${3:-}" rc=0
  timeout 300 "$KYTRO" -dim64x64 "-mac$macro" < /dev/null > "$out" 2>&1 || rc=$?
  if grep -Fq "problem opening the graphics output window" "$out"; then
    echo "The graphics system cannot open a window yet: skipped"
    exit 77
  fi
  [ "$rc" -eq 1 ] || fail "a macro ended by a refusal gave the exit status $rc, not 1"
  expect_line "$out" "ERROR: A command failed during a macro. Macro automatically terminated."
  [ "$(grep -c '^ERROR:' "$out")" -eq 1 ] || fail "more than the one line of the macro's end"
  [ -n "$reason" ] || return 0
  expect_count "$out" "$reason" 1
  [ "$(grep -nFx -- "$reason" "$out" | cut -d: -f1)" -lt "$(grep -n '^ERROR:' "$out" | cut -d: -f1)" ] ||
    fail "\"$reason\" does not come before the macro's end line"
}
# keep_runs FOLDER: copies the runs' input and output there for a look
# (nothing when FOLDER is empty).
keep_runs() {
  [ -z "$1" ] || { mkdir -p "$1" && cp ./*.out ./*.in ./*.mac "$1"; }
}
# run_powder_macro NAME IMAGE LINES...: the start-up macro NAME.mac, in
# which the powder diffraction menu inputs IMAGE and takes LINES before the
# program exits, run by kytro (300 s at most) with its output in "out" and
# its exit status in $rc.  A program that cannot open a window skips the
# test.
run_powder_macro() {
  local name="$1" image="$2"
  shift 2
  printf '%s\n' '%!*\ BEGINNING OF IO MACRO FILE' "POWDER DIFFRACTION (2-D)" INPUT \
    "$image" "O.K." "$@" EXIT "EXIT KYTRO" YES '%!*\ END OF IO MACRO FILE' > "$name.mac"
  rc=0
  timeout 300 "$KYTRO" -dim64x64 "-mac$name.mac" < /dev/null > out 2>&1 || rc=$?
  if grep -Fq "problem opening the graphics output window" out; then
    echo "The graphics system cannot open a window yet: skipped"
    exit 77
  fi
}
# start_kytro_window XDOTOOL_FLAGS [KYTRO ARGS...]: starts kytro with its
# standard input on the pipe in.fifo (written through descriptor 3) and its
# output in "out", and waits for its window ($window; $kytro is the process).
# A program that cannot open a window skips the test.
start_kytro_window() {
  local flags="$1"
  shift
  mkfifo in.fifo
  "$KYTRO" "$@" < in.fifo > out 2>&1 &
  kytro=$!
  exec 3> in.fifo
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search $flags --class "OV" 2> /dev/null | head -n 1)
    [ -n "$window" ] && break
    grep -Fq "problem opening the graphics output window" out && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    printf '\\\\\n' >&3
    exec 3>&-
    wait "$kytro"
    if grep -Fq "problem opening the graphics output window" out; then
      echo "The graphics system cannot open a window yet: skipped"
      exit 77
    fi
    fail "no window"
    finish
  fi
}
finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "---- output of the last run:" >&2
    cat "$WORK/out" >&2 2>/dev/null
    exit 1
  fi
  exit 0
}
