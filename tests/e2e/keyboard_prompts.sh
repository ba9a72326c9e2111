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
# is back in step.  At a name or text prompt a line too long is the
# script's failed answer instead (its own table below): the script ends
# there, and no later line becomes the name.  Every run is bounded by a
# time-out: a loop that spins fails the test instead of stopping the suite.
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
    nul1) lines="$lines\n\\0" ;;
    nul3) lines="$lines\n\\0\\0\\0" ;;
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

# The second argument, PART, runs one half of the runs, each half a test of
# the suite's own within its time-out: "answers" (the table CASES, also in
# a sequence's passes) or "names" (the file names' help, the failing name
# and text answers, the refused commands and QUESTION's prompts); none:
# both.
PART="${2:-}"
part() { [ -z "$PART" ] || [ "$PART" = "$1" ]; }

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

if part answers; then
# Every row with every answer (an empty line only where the row has one):
# the fields run_cases hands on (name, before, answer, after, unused, no
# option).
# The rows whose prompt takes a name or a text: a line too long fails the
# script there (the table NAMES).
NAME_ROWS=' text file_name '
name_row() { [[ "$NAME_ROWS" == *" $1 "* ]]; }
ALL=()
for ((i = 0; i < ${#CASES[@]}; i += 9)); do
  for answer in long help end empty; do
    [ "$answer" = long ] && name_row "${CASES[i]}" && continue
    after="${CASES[i + 2]}"
    if [ "$answer" = empty ]; then
      [ "${CASES[i + 5]}" = - ] && continue
      after="${CASES[i + 5]}"
    fi
    ALL+=("${CASES[i]}_$answer" "${CASES[i + 1]}" "$answer" "$after" '' '')
  done
done
run_cases "${KEYBOARD_PROMPTS_JOBS:-3}" 6 "${ALL[@]}"

for ((i = 0; i < ${#CASES[@]}; i += 9)); do
  row="${CASES[i]}" help="${CASES[i + 3]}" end_rc="${CASES[i + 4]}"
  empty_rc="${CASES[i + 6]}" empty_said="${CASES[i + 7]}"
  for answer in long help end empty; do
    [ "$answer" = empty ] && [ "${CASES[i + 5]}" = - ] && continue
    [ "$answer" = long ] && name_row "$row" && continue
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
    [ "$answer" = long ] && name_row "$row" && continue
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
fi

if part names; then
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

# A line too long at a name or text prompt, or a line of NUL bytes (one
# NUL, three), followed by a line that would be a good name: the line is
# the script's failed answer, named once and counted (exit status 1); under
# the command stream the command is cancelled and the next line is read by
# the menu the command was chosen in, as a command; a start-up macro ends
# there and none of its later lines is read; a SEQUENCE ends in its first
# pass (the long line's runs).  No file takes the name of the line after,
# and the NULs, which the trimming of a line would take for blanks, are no
# empty answer: nothing is written under the offered name either.
# name | the lines that reach the prompt | the lines that lead back to the
# main menu when the command is cancelled
NAMES=(
  title 'TITLE' ''
  open_log 'OPEN LOG' ''
  start_macro 'START MACRO' ''
  run_macro 'MACRO' ''
  output_kytro 'OUTPUT DATA\nKYTRO STANDARD FORMAT' ''
  output_tiff 'OUTPUT DATA\nTIFF INTEGERS' ''
  input_kytro 'INPUT DATA\nKYTRO STANDARD FORMAT' ''
  variable_string 'DEFINE VARIABLE\nSTR\nCHARACTER STRING' ''
  fit_parameters 'FIT\nINPUT PARAMETERS\nFILE' 'EXIT'
)
# The files an empty answer would write: the offered names.
rm -f kytro.log kytro.kyt kytro.mac kytro.tif
# answers ROW: the failing answers of a row: three NULs too where an empty
# answer would write the offered file.
answers() { case "$1" in open_log | output_kytro) echo long nul1 nul3 ;; *) echo long nul1 ;; esac; }
for ((i = 0; i < ${#NAMES[@]}; i += 3)); do
  for answer in $(answers "${NAMES[i]}"); do
    name="${answer}_${NAMES[i]}" before="${NAMES[i + 1]}" leave="${NAMES[i + 2]}"
    printf '%s\0' "$name" com "$before" $answer "$leave" '' "$name" mac "$before" $answer "$leave" ''
  done
done | xargs -0 -n 6 -P "${KEYBOARD_PROMPTS_JOBS:-3}" bash -c 'run_case "$@"' _
for offered in kytro.log kytro.kyt kytro.mac kytro.tif; do
  [ -e $offered ] && fail "a line of NUL bytes was taken as the empty answer: $offered written"
done
for ((i = 0; i < ${#NAMES[@]}; i += 3)); do
  leave="${NAMES[i + 2]}"
  first="${leave:-titlE}" first="${first%%\\n*}"
  for answer in $(answers "${NAMES[i]}"); do
    name="${answer}_${NAMES[i]}"
    refused='ERROR: A line longer than 256 bytes refused for '
    [ $answer = long ] || refused='ERROR: A line holding a NUL byte refused for '
    for road in com mac; do
      out="$name.$road.out" what="$name ($road)"
      cp "$out" "$WORK/out"
      rc=$(cat "$name.$road.rc")
      [ "$rc" = 1 ] || fail "$what: exit status $rc, expected 1"
      expect_count "$out" "$refused" 1
      n=$(grep -cE '(^|:)(ERROR|WARNING|STATUS|NOTE):|does not correspond' "$out")
      [ "$n" -eq 1 ] || fail "$what: $n lines of failure, expected 1"
      [ -e "$first" ] && fail "$what: a file named \"$first\" was written"
      if [ $road = com ]; then
        expect_count "$out" '; the command is cancelled.' 1
        in_step "$out" "$what"
      else
        expect_count "$out" '. Macro automatically terminated.' 1
        expect_no_text "$out" ":$first"
      fi
    done
  done
  name="long_${NAMES[i]}"
  # In a sequence's pass: the sequence ends in the first pass, and the lines
  # typed after it are read by the main menu.
  sname="seq_$name"
  { echo '%!*\ BEGINNING OF IO MACRO FILE'
    printf '%b\n' "${NAMES[i + 1]}" "$(head -c 300 /dev/zero | tr '\0' q)" "$first"
    echo '%!*\ END OF IO MACRO FILE'; } > "$sname.mac"
  printf 'SEQUENCE\n1\n3\n1\n%s\n0\n%btitlE\ntyPed\nEXIT\nYES\n' "$sname.mac" "${leave:+$leave\n}" > "$sname.in"
  run_kytro "$sname" 60 -nogr -dim8x8 +data
  [ "$rc" -eq 1 ] || fail "$sname: exit status $rc, expected 1"
  expect_count out 'ERROR: A line longer than 256 bytes refused for ' 1
  expect_count out 'Sequence terminated' 1
  expect_count out 'INFO: Sequence counter value = ' 1
  expect_no_text out ":$first"
  [ -e "$first" ] && fail "$sname: a file named \"$first\" was written"
  n=$(grep -c 'ENTER COMMAND \[[^]]*\]:NEW TITLE \[[^]]*\]:Main menu: ENTER COMMAND' out)
  [ "$n" -eq 1 ] || fail "$sname: TITLE and its title were read in step $n times"
done

# A command that says it will not run, in a start-up macro and in a
# sequence's pass: the macro ends there (and the sequence with it), and the
# line after it is never read as a command.  Under the command stream the
# next line is the next command.
# name | the lines of the macro up to the refused command | what it says
REFUSED=(
  log_twice 'OPEN LOG\nfirst.log\nOPEN LOG' 'WARNING: Log file is already open'
  macro_twice 'START MACRO\nfirst.mac\nSTART MACRO' 'WARNING: Output macro file is already open'
  log_not_open 'CLOSE LOG' 'WARNING: Log file is not open'
  no_series 'DEDUCE FILE SEQUENCE\na_001.kyt\na_005.kyt\nDEDUCE FILE SEQUENCE\nnofile\nother'
  'ERROR: Could not deduce required file sequence'
)
for ((i = 0; i < ${#REFUSED[@]}; i += 3)); do
  name="refused_${REFUSED[i]}" said="${REFUSED[i + 2]}"
  run_road "$name" com "${REFUSED[i + 1]}\ntitlE\ntyPed\nEXIT\nYES" '-nogr -dim8x8 +data'
  run_road "$name" mac "${REFUSED[i + 1]}\nMARKER_LINE\nTITLE\nsecondTitle" '-nogr -dim8x8 +data'
  cp "$name.com.out" "$WORK/out"
  expect_count "$name.com.out" "$said" 1
  in_step "$name.com.out" "$name (com)"
  cp "$name.mac.out" "$WORK/out"
  rc=$(cat "$name.mac.rc")
  [ "$rc" = 1 ] || fail "$name (mac): exit status $rc, expected 1"
  expect_count "$name.mac.out" "$said" 1
  expect_count "$name.mac.out" 'Macro automatically terminated' 1
  expect_no_text "$name.mac.out" 'MARKER_LINE'
  expect_no_text "$name.mac.out" 'secondTitle'
  sname="seq_$name"
  { echo '%!*\ BEGINNING OF IO MACRO FILE'; printf '%b\n' "${REFUSED[i + 1]}" MARKER_LINE
    echo '%!*\ END OF IO MACRO FILE'; } > "$sname.mac"
  printf 'SEQUENCE\n1\n3\n1\n%s\n0\ntitlE\ntyPed\nEXIT\nYES\n' "$sname.mac" > "$sname.in"
  run_kytro "$sname" 60 -nogr -dim8x8 +data
  [ "$rc" -eq 1 ] || fail "$sname: exit status $rc, expected 1"
  expect_count out "$said" 1
  expect_count out 'Sequence terminated' 1
  expect_count out 'INFO: Sequence counter value = ' 1
  expect_no_text out 'MARKER_LINE'
  expect_no_text out 'does not correspond'
  n=$(grep -c 'ENTER COMMAND \[[^]]*\]:NEW TITLE \[[^]]*\]:Main menu: ENTER COMMAND' out)
  [ "$n" -eq 1 ] || fail "$sname: TITLE and its title were read in step $n times"
done

# QUESTION's value prompts answered by a script: a word and a value out of
# its range are each named in one WARNING line with the question and its
# range, counted, and asked again; the next line answers.  The end of the
# input there is said once, with no status report or note after it.  Under
# the command stream the answers follow the question's lines; a start-up
# macro's question is answered on standard input (no terminal).
# name | the lines that define the question | the bad answers | the answer
# taken | the range named
QUESTIONS=(
  integer 'INTEGER VALUE\nHow many\nNO\nNO\nYES\n1\n10\n\\\\\n#N' '12x8\n99' '5' ' (Range: 1 to 10)'
  real 'REAL VALUE\nHow far\nNO\nNO\nYES\n1\n10\n\\\\\n#R' 'far\n99.5' '5.5' ' (Range: 1.000000 to 10.00000)'
  logical 'LOGICAL VALUE\nIs it\nNO\nNO\n\\\\\n#L' 'maybe\n12x8' 'YES' ''
)
for ((i = 0; i < ${#QUESTIONS[@]}; i += 5)); do
  name="question_${QUESTIONS[i]}" define="QUESTION\n${QUESTIONS[i + 1]}" bad="${QUESTIONS[i + 2]}"
  good="${QUESTIONS[i + 3]}" range="${QUESTIONS[i + 4]}"
  prompt="$(printf '%b' "${QUESTIONS[i + 1]}" | sed -n 2p)"
  printf '%b\n' "$define" "$bad" "$good" 'titlE' 'tyPed' EXIT YES > "$name.com.in"
  run_kytro "$name.com" 30 -nogr -dim8x8 +data -com
  echo "$rc" > "$name.com.rc"
  printf '%b\n' "$define" 'titlE' 'tyPed' EXIT YES > "$name.mac.mac"
  printf '%b\n' "$bad" "$good" > "$name.mac.in"
  run_kytro "$name.mac" 30 -nogr -dim8x8 +data "-mac$name.mac.mac"
  echo "$rc" > "$name.mac.rc"
  printf '%b\n' "$define" > "$name.end.com.in"
  run_kytro "$name.end.com" 30 -nogr -dim8x8 +data -com
  echo "$rc" > "$name.end.com.rc"
  printf '%b\n' "$define" 'titlE' 'tyPed' > "$name.end.mac.mac"
  run_kytro "$name.end.mac" 30 -nogr -dim8x8 +data "-mac$name.end.mac.mac"
  echo "$rc" > "$name.end.mac.rc"
  for road in com mac; do
    out="$name.$road.out" what="$name ($road)"
    cp "$out" "$WORK/out"
    grep -q . "$out" || fail "$what: no output"
    while IFS= read -r answer; do
      expect_count "$out" "WARNING: Value \"$answer\" refused for $prompt$range: the question is asked again" 1
    done < <(printf '%b\n' "$bad")
    expect_count "$out" 'refused for' 2
    in_step "$out" "$what"
    expect_no_text "$out" 'STATUS:'
    expect_no_text "$out" 'NOTE: Macro terminated'
  done
  for road in com mac end.com end.mac; do
    rc=$(cat "$name.$road.rc")
    [ "$rc" = 1 ] || fail "$name ($road): exit status $rc, expected 1"
  done
  for road in end.com end.mac; do
    out="$name.$road.out" what="$name ($road)"
    cp "$out" "$WORK/out"
    expect_count "$out" 'The input ended before "QUESTION" was complete' 1
    expect_no_text "$out" 'STATUS:'
    expect_no_text "$out" 'NOTE: Macro terminated'
    expect_no_text "$out" ':titlE'
  done
done
fi

# KEYBOARD_PROMPTS_KEEP=folder keeps the runs' input and output for a look.
keep_runs "${KEYBOARD_PROMPTS_KEEP:-}"
finish
