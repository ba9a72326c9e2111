# Refused commands and the macro recorder, and the keyboard's GUI command
# without a window.
#
# GUI under -nogr is refused in one line on every road (the command stream,
# the start-up macro, typed at a terminal): no status report, no RESET
# question that would leave the script's next line as a command again and
# again, nothing after a played macro's end line.
#
# A macro recorded at the keyboard while the program refuses commands of
# every kind (for want of data, the memory, variance arrays, internal
# memories (BLOCK COPY, INTERNAL MEMORY), variables or the window; a line
# that is no command; MACRO and SEQUENCE in a script; a value refused at
# a number prompt) holds none of them, and its replay writes the run's
# file byte for byte with the same exit status as the run typed at a
# terminal.
. "$(dirname "$0")/e2e_lib.sh"

# typed NAME ARGS...: kytro at a terminal of its own (a pseudo-terminal),
# the lines of NAME.in typed, its output in NAME.out, its exit status in
# $rc.  A machine without script(1) skips the test.
typed() {
  local name="$1"
  shift
  if ! command -v script > /dev/null; then
    echo "script missing: skipped"
    exit 77
  fi
  local cmd
  cmd=$(printf '%q ' "$KYTRO" "$@")
  timeout 60 script -qec "$cmd" /dev/null < "$name.in" > "$name.out" 2>&1
  rc=$?
  tr -d '\r' < "$name.out" > "$name.tmp" && mv "$name.tmp" "$name.out"
}

# ---- GUI without a window: one line on each road.
GUI_LINES='GUI\nTITLE\nkept\nEXIT\nYES'
for empty in no yes; do
  lines="$GUI_LINES"
  [ $empty = yes ] && lines='GUI\n\nTITLE\nkept\nEXIT\nYES'
  printf '%b\n' "$lines" > gui.com.in
  timeout 20 "$KYTRO" -nogr -com < gui.com.in 2>&1 | head -c 1000000 > gui.com.out
  rc=${PIPESTATUS[0]}
  [ "$rc" -ne 124 ] || fail "GUI (com, empty line $empty): the run did not end"
  expect_count gui.com.out "WARNING: No graphics window" 1
  expect_no_text gui.com.out "STATUS:"
  expect_no_text gui.com.out "is read as the next command"
  expect_line gui.com.out "INFO: BYE: KYTRO V12.043 exited by user command"
  if [ $empty = no ]; then
    expect_count gui.com.out "Main menu: ENTER COMMAND [EXIT]:TITLE" 1
    [ "$rc" -eq 0 ] || fail "GUI (com): exit status $rc, expected 0"
  else
    # The empty line takes the proposed EXIT, whose question refuses the
    # lines that answer no YES or NO, counted, until YES.
    expect_text gui.com.out 'WARNING: Value "TITLE" refused for CONFIRM EXIT'
    [ "$rc" -eq 1 ] || fail "GUI (com, empty line): exit status $rc, expected 1"
  fi
done

printf '%b\n' "$GUI_LINES" > gui.mac
timeout 20 "$KYTRO" -nogr -macgui.mac < /dev/null > gui.mac.out 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "GUI (mac): exit status $rc, expected 1"
expect_count gui.mac.out "WARNING: No graphics window" 1
expect_no_text gui.mac.out "STATUS:"
# The macro's end line is the last line of its work.
[ "$(grep -v '^ *$' gui.mac.out | grep -A1 -F 'Macro automatically terminated' | tail -n 1)" \
  = "Main menu: ENTER COMMAND [EXIT]:" ] || fail "GUI (mac): lines after the macro's end line"
expect_count gui.mac.out "ERROR:" 1
expect_no_text gui.mac.out "Main menu: ENTER COMMAND [EXIT]:TITLE"

printf '%b\n' "$GUI_LINES" > gui.typed.in
typed gui.typed -nogr -dim64x64
[ "$rc" -eq 0 ] || fail "GUI (typed): exit status $rc, expected 0"
expect_count gui.typed.out "WARNING: No graphics window" 1
expect_no_text gui.typed.out "STATUS:"
expect_no_text gui.typed.out "RESET"

# ---- Refused commands recorded at the keyboard, and their replay.
# command lines | what it is refused for (said by the run)
REFUSED=(
  'ADD' 'WARNING: No data exists at the moment'
  'OFFSET/SCALE' 'WARNING: No data exists at the moment'
  'IMAGE' 'WARNING: Graphics system is turned off'
  'UN-DEFINE VARIABLE' 'WARNING: No variables are presently defined'
  'INTERNAL MEMORY\nYES' 'WARNING: No data exists in the program array at present'
  'INTERNAL MEMORY\nNO' 'WARNING: No regions of interest are presently stored internally'
  'NOSUCH COMMAND' 'WARNING: Entered text does not correspond to any of the available choices.'
  'CREATE DATA\nabc\n16\n16' 'cannot be converted to an integer'
  'DIVIDE' 'WARNING: No data is stored in the memory at present'
  'MULTIPLY' 'WARNING: No data is stored in the memory at present'
  'SUBTRACT' 'WARNING: No data is stored in the memory at present'
  'WEIGHTED AVERAGE' 'WARNING: No variance arrays exist at the moment'
  'V2C' 'WARNING: No variance arrays exist at the moment'
  'VARIANCES DEFINITION' 'WARNING: No variance arrays exist at the moment'
  'BLOCK COPY' 'WARNING: No internal memories are currently defined'
  'PLOT DATA' 'WARNING: Graphics system is turned off'
  'GUI' 'WARNING: No graphics window'
  'SEQUENCE' 'WARNING: The "SEQUENCE" command cannot be used within a macro'
)
body=""
for ((i = 0; i < ${#REFUSED[@]}; i += 2)); do body+="${REFUSED[i]}\n"; done
# The script's own: MACRO and SEQUENCE are refused in a script.
SCRIPT_REFUSED='MACRO\nother.mac\n'
TAIL='OUTPUT DATA\nKYTRO STANDARD FORMAT\nafter.kyt\nSTOP MACRO\nEXIT\nYES'
# The lines the macro must hold, in order: the data made and written.
KEPT='CREATE DATA
16
16
OUTPUT DATA
KYTRO STANDARD FORMAT
after.kyt'

for road in typed com; do
  mkdir -p "$road/replay"
  cd "$road"
  if [ $road = typed ]; then
    printf '%b' "START MACRO\nrec.mac\n$body$TAIL\n" > run.in
    typed run -nogr -dim64x64
  else
    printf '%b' "START MACRO\nrec.mac\n$body$SCRIPT_REFUSED$TAIL\n" > run.in
    timeout 60 "$KYTRO" -nogr -dim64x64 -com < run.in > run.out 2>&1
    rc=$?
  fi
  run_rc=$rc
  for ((i = 1; i < ${#REFUSED[@]}; i += 2)); do
    case "${REFUSED[i]}" in
      *SEQUENCE*) [ $road = com ] && continue ;;
    esac
    expect_text run.out "${REFUSED[i]}"
  done
  [ $road = com ] && expect_text run.out 'WARNING: "SEQUENCE" is not run'
  [ -s after.kyt ] || fail "$road: the run wrote no after.kyt"
  # The macro holds its header, the work carried out and its end line.
  [ "$(grep -v '^%!\*\\' rec.mac)" = "$KEPT" ] ||
    fail "$road: the recorded macro holds: $(cat rec.mac)"
  cp rec.mac replay/
  cd replay
  timeout 60 "$KYTRO" -nogr -dim64x64 -macrec.mac < /dev/null > replay.out 2>&1
  rc=$?
  cd ../..
  cmp -s "$road/after.kyt" "$road/replay/after.kyt" ||
    fail "$road: the replay did not write the run's after.kyt"
  expect_no_text "$road/replay/replay.out" "WARNING"
  [ "$rc" -eq 0 ] || fail "$road: the replay's exit status $rc, expected 0"
  if [ $road = typed ]; then
    [ "$run_rc" -eq "$rc" ] || fail "typed: the run's exit status $run_rc, the replay's $rc"
  else
    # The script's refused lines (MACRO, SEQUENCE, the line of no command,
    # the value refused) count against the run that gave them.
    [ "$run_rc" -eq 1 ] || fail "com: the run's exit status $run_rc, expected 1"
  fi
  cp "$road/run.out" out
done
finish
