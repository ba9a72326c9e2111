# Every kind of keyboard prompt answered by a script with a line too long
# to be taken (300 characters), "?", the end of the input and an empty
# line, under the command stream and as the start-up macro (standard input
# not a terminal), and inside the passes of a SEQUENCE typed at the
# keyboard.  The one rule of the read step holds at each: a line too long
# is refused in one line, counted (exit status 1), and the question asked
# again, which the script's next line answers; "?" gives the prompt's help
# and asks again, uncounted; the end of the input ends the run in order,
# said once where a command was left unfinished; an empty line is the
# prompt's default or one refusal.  After the prompt's command the script
# gives TITLE (in an odd case) and a title of its own: each must be read
# once, by the main menu and by the title's question, so that the script
# is back in step.  Every run is bounded by a time-out: a loop that spins
# fails the test instead of stopping the suite.
. "$(dirname "$0")/e2e_lib.sh"

LONG="$(head -c 300 /dev/zero | tr '\0' q)"

# name | the lines that reach the prompt | the lines that answer it and
# lead back to the main menu | a line of its help | exit status when the
# input ends at the prompt | the lines after an empty answer (- : the row
# has no empty case) | exit status after them | what the empty line makes
# the run say ('' : nothing) | where a sequence's pass that runs out at
# the prompt goes (next: the next pass; end: the sequence ends)
CASES=(
  main_menu 'TITLE\nFirst' '' 'Run previously saved macro definition file' 0
    - 0 '' next
  number 'CREATE DATA' '8\n8' 'DATA SIZE' 1
    '8' 0 '' end
  yes_no 'EXIT' 'NO' 'CONFIRM' 0
    '' 0 '' end
  list 'DEFINE VARIABLE\nNUM' 'INTEGER VALUE\n3' 'INTEGER VALUE' 1
    'INTEGER VALUE\n3' 1 'WARNING: An empty line refused for ENTER DATA TYPE OF VARIABLE (no such choice)' end
  text 'TITLE' 'Some title' 'Enter new title' 1
    '' 0 '' end
  file_name 'OPEN LOG' 'run.log\nCLOSE LOG' 'Enter Name of file' 1
    'CLOSE LOG' 0 '' end
  calculator 'CALCULATOR' '1\nEXIT' 'available operators and commands' 0
    '1\nEXIT' 0 '' next
  bragg "BRAGGS' EQUATION" 'EXIT' 'Return to main menu' 0
    '\n\nEXIT' 0 '' next
  fit_menu 'FIT' 'EXIT' 'Input fit parameters' 0
    - 0 '' next
  fit_set_up 'FIT\nSET UP' 'EXIT\nEXIT' 'Aimed accuracy in fit' 0
    - 0 '' next
  fit_continuation 'FIT\nSET UP\nREQUEST CONTINUATION' '0\nEXIT\nEXIT' 'REQUEST' 1
    'EXIT\nEXIT' 0 '' end
)

# script_lines BEFORE ANSWER AFTER: the lines of a run (printf %b escapes):
# BEFORE, the answer (long, help, empty) and AFTER, each when it has any;
# BEFORE alone for end.
script_lines() {
  local lines="$1"
  case "$2" in
    long) lines="$lines\n$LONG" ;;
    help) lines="$lines\n?" ;;
    empty) lines="$lines\n" ;;
  esac
  [ "$2" != end ] && [ -n "$3" ] && lines="$lines\n$3"
  printf '%s' "${lines#"\\n"}"
}
# run_case NAME ROAD BEFORE ANSWER AFTER: the row's lines under ROAD, the
# answer (long, help, end or empty) at its prompt, then TITLE and the
# title, and the program's EXIT.
run_case() {
  local name="$1" road="$2" lines
  lines="$(script_lines "$3" "$4" "$5")"
  [ "$4" = end ] || lines="$lines\ntitlE\ntyPed\nEXIT\nYES"
  run_road "$name" "$road" "$lines" '-nogr -dim8x8 +data'
}
export -f run_case script_lines run_road run_kytro
export KYTRO LONG

# Every row with every answer (an empty line only where the row has one):
# the fields run_cases hands on (name, before, answer, after, unused, no
# option).
ALL=()
for ((i = 0; i < ${#CASES[@]}; i += 9)); do
  for answer in long help end empty; do
    after="${CASES[i + 2]}"
    if [ "$answer" = empty ]; then
      [ "${CASES[i + 5]}" = - ] && continue
      after="${CASES[i + 5]}"
    fi
    ALL+=("${CASES[i]}_$answer" "${CASES[i + 1]}" "$answer" "$after" '' '')
  done
done
run_cases "${KEYBOARD_PROMPTS_JOBS:-3}" 6 "${ALL[@]}"

# in_step OUT WHAT: the script's TITLE was read once as a command, and its
# title once as the title.
in_step() {
  local n
  n=$(grep -c -- 'ENTER COMMAND .*:titlE$' "$1")
  [ "$n" -eq 1 ] || fail "$2: TITLE was read $n times as a command"
  n=$(grep -c -- '^NEW TITLE .*:tyPed$' "$1")
  [ "$n" -eq 1 ] || fail "$2: the title was read $n times as the title"
  expect_count "$1" ':tyPed' 1
  expect_line "$1" "INFO: BYE: KYTRO V12.043 exited by user command"
}
# no_second_line OUT: nothing more said than the one line of the failure.
no_second_line() {
  expect_no_text "$1" 'does not correspond'
  expect_no_text "$1" 'Null command'
  expect_no_text "$1" 'Macro automatically terminated'
  expect_no_text "$1" 'the command is cancelled'
  expect_no_text "$1" 'STATUS: '
  expect_no_text "$1" 'RESET "status"'
  expect_no_text "$1" 'Error in opening file: ?'
}

for ((i = 0; i < ${#CASES[@]}; i += 9)); do
  row="${CASES[i]}" help="${CASES[i + 3]}" end_rc="${CASES[i + 4]}"
  empty_rc="${CASES[i + 6]}" empty_said="${CASES[i + 7]}"
  for answer in long help end empty; do
    [ "$answer" = empty ] && [ "${CASES[i + 5]}" = - ] && continue
    name="${row}_$answer"
    for road in com mac; do
      out="$name.$road.out" what="$name ($road)"
      cp "$out" "$WORK/out"
      rc=$(cat "$name.$road.rc")
      [ "$rc" != 124 ] || fail "$what: the run did not end"
      no_second_line "$out"
      case $answer in
        long)
          [ "$rc" = 1 ] || fail "$what: exit status $rc, expected 1"
          expect_count "$out" 'longer than 256 bytes' 1
          in_step "$out" "$what" ;;
        help)
          [ "$rc" = 0 ] || fail "$what: exit status $rc, expected 0"
          expect_text "$out" "$help"
          expect_no_text "$out" 'refused'
          in_step "$out" "$what" ;;
        end)
          [ "$rc" = "$end_rc" ] || fail "$what: exit status $rc, expected $end_rc"
          expect_count "$out" 'The input ended before' "$end_rc" ;;
        empty)
          [ "$rc" = "$empty_rc" ] || fail "$what: exit status $rc, expected $empty_rc"
          if [ -n "$empty_said" ]; then
            expect_count "$out" "$empty_said" 1
          else
            expect_no_text "$out" 'refused'
          fi
          in_step "$out" "$what" ;;
      esac
    done
  done
done
echo "$((${#ALL[@]} / 6 * 2)) runs"

# The same answers in the passes of a SEQUENCE typed at the keyboard (three
# passes of a macro): a line too long is refused in each pass, which goes
# on; "?" is no failure; a pass that runs out at the prompt starts the next
# pass at a menu's prompt and ends the sequence in one line inside a
# command.  The lines typed after the sequence are read by the main menu.
for ((i = 0; i < ${#CASES[@]}; i += 9)); do
  row="${CASES[i]}" before="${CASES[i + 1]}" after="${CASES[i + 2]}" help="${CASES[i + 3]}"
  runs_out="${CASES[i + 8]}"
  for answer in long help end; do
    name="seq_${row}_$answer"
    lines="$(script_lines "$before" "$answer" "$after")"
    { echo '%!*\ BEGINNING OF IO MACRO FILE'; printf '%b\n' "$lines"
      echo '%!*\ END OF IO MACRO FILE'; } > "$name.mac"
    printf 'SEQUENCE\n1\n3\n1\n%s\n0\ntitlE\ntyPed\nEXIT\nYES\n' "$name.mac" > "$name.in"
    run_kytro "$name" 60 -nogr -dim8x8 +data
    what="$name"
    [ "$rc" != 124 ] || fail "$what: the run did not end"
    no_second_line out
    passes=3 ended=0 want_rc=0
    case $answer in
      long) want_rc=1
        expect_count out 'longer than 256 bytes' 3 ;;
      help) expect_text out "$help" ;;
      end) [ "$runs_out" = end ] && passes=1 ended=1 want_rc=1 ;;
    esac
    [ "$rc" -eq "$want_rc" ] || fail "$what: exit status $rc, expected $want_rc"
    n=$(grep -c 'INFO: Sequence counter value = ' out)
    [ "$n" -eq "$passes" ] || fail "$what: $n passes, expected $passes"
    expect_count out 'Sequence terminated' "$ended"
    expect_count out 'INFO: *** END OF SEQUENCE ***' $((1 - ended))
    expect_no_text out 'The input ended before'
    # Typed lines are not echoed: the main menu's prompt is followed by the
    # title's question, and that by the main menu's prompt, once.
    n=$(grep -c 'ENTER COMMAND \[[^]]*\]:NEW TITLE \[[^]]*\]:Main menu: ENTER COMMAND' out)
    [ "$n" -eq 1 ] || fail "$what: TITLE and its title were read in step $n times"
    expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
  done
done

# "?" at the keyboard's file names that were taken for a file named "?":
# the help line, and the next line is the name (a file that is not there:
# its one line names it, and under the command stream the script goes on
# in step; a file written: the run goes on in step on both roads).
# name | the lines before | the help line | the lines that leave the
# command and its menu | what shows the name was taken | exit status
FILES=(
  macro 'MACRO' 'Enter name of macro file' '' 'Error in opening file: named.file_macro' 1
  fit_parameters 'FIT\nINPUT PARAMETERS\nFILE' 'Name of input file containing fit parameters' 'EXIT' \
    'Error in opening file: named.file_fit_parameters' 1
  look_up_table 'CALIBRATION\nLOAD LOOK-UP TABLE' 'Name of file containing distortion correction LUT' 'EXIT\nNO' \
    'Error in opening file: named.file_look_up_table' 1
  tiff_output 'OUTPUT DATA\nTIFF INTEGERS' 'Name of file to contain image data in TIFF format' '\n\n' \
    'INFO: Output in TIFF INTEGERS written to named.file_tiff_output' 0
)
for ((i = 0; i < ${#FILES[@]}; i += 6)); do
  name="file_${FILES[i]}" leave="${FILES[i + 3]}" want_rc="${FILES[i + 5]}"
  for road in com mac; do
    run_road "$name" "$road" "${FILES[i + 1]}\n?\nnamed.$name${leave:+\n$leave}\ntitlE\ntyPed\nEXIT\nYES" \
      '-nogr -dim8x8 +data'
    out="$name.$road.out" what="$name ($road)"
    cp "$out" "$WORK/out"
    rc=$(cat "$name.$road.rc")
    [ "$rc" = "$want_rc" ] || fail "$what: exit status $rc, expected $want_rc"
    expect_count "$out" "${FILES[i + 2]}" 1
    expect_count "$out" "${FILES[i + 4]}" 1
    expect_no_text "$out" 'Error in opening file: ?'
    [ -e '?' ] && fail "$what: a file named \"?\" was written"
    { [ $road = com ] || [ "$want_rc" = 0 ]; } && in_step "$out" "$what"
  done
done

# KEYBOARD_PROMPTS_KEEP=folder keeps the runs' input and output for a look.
keep_runs "${KEYBOARD_PROMPTS_KEEP:-}"
finish
