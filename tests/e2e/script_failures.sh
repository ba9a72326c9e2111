# Scripts that meet a failure, in the graphical menus under a virtual X
# server of the test's own and at the keyboard: a print file that cannot be
# written, a start-up macro that runs out inside a command, an input that
# fails, a line that is no choice of its menu and a DO loop left open by
# EXIT.  Each ends the run in order with an exit status that says so.
# Every run is bounded by a time-out, so that a run that waits or loops
# fails instead of hanging.
. "$(dirname "$0")/e2e_lib.sh"
start_xvfb

# script NAME ROAD LINES: LINES (printf escapes) as the start-up macro
# (ROAD mac) or the command stream (ROAD com) of a window run over data.
script() {
  if [ "$2" = mac ]; then
    printf '%b\n' "$3" > "$1.mac"
    rm -f "$1.in"
    run_kytro "$1" 120 -dim64x64 +data "-mac$1.mac"
  else
    printf '%b\n' "$3" > "$1.in"
    run_kytro "$1" 120 -dim64x64 +data -com
  fi
}
BYE='EXIT\nEXIT KYTRO\nYES'

# PRINT to a file the disk does not take: one line names the file and the
# reason, and the run counts it, in every menu that prints (and at the
# keyboard, where the failure is said at once, never a success); the
# command stream goes on at its next line, a start-up macro ends there.
# the menu and its way there | the line that leaves it
CASES=(
  'POWDER DIFFRACTION (2-D)' "$BYE"
  'IMAGE PROCESSING (GENERAL)' "$BYE"
  'SAXS / GISAXS' "$BYE"
  '2-D FITTING' "$BYE"
  'IMAGE PROCESSING (GENERAL)\nDISPLAY' "EXIT\n$BYE"
)
for ((i = 0; i < ${#CASES[@]}; i += 2)); do
  for road in mac com; do
    script print$i$road $road "${CASES[i]}\nPRINT\n/dev/full\n${CASES[i + 1]}"
    [ "$rc" -eq 1 ] || fail "PRINT in \"${CASES[i]}\" ($road): exit status $rc, expected 1"
    expect_count out "WARNING: Error in writing file /dev/full: No space left on device" 1
    expect_count out "Failed to output ASCII text" 1
    expect_no_text out 'RESET "status"'
    if [ $road = com ]; then
      expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
    else
      expect_line out "ERROR: A command failed during a macro. Macro automatically terminated."
    fi
  done
done
printf 'PRINT GRAPHICS\n/dev/full\nLIST VARIABLES\nEXIT\nYES\n' > print_keyboard.in
run_kytro print_keyboard 120 -com -key -dim64x64
[ "$rc" -eq 1 ] || fail "PRINT GRAPHICS: exit status $rc, expected 1"
expect_count out "WARNING: Error in writing file /dev/full: No space left on device" 1
expect_no_text out "Finished writing graphics file"
# The failure is said when it happens, before the next command's output.
[ "$(grep -n -m1 'Error in writing file /dev/full' out | cut -d: -f1)" -lt \
  "$(grep -n -m1 'No program variables' out | cut -d: -f1)" ] ||
  fail "PRINT GRAPHICS: the failed write was said only after the next command"
expect_text out "INFO: No program variables are presently defined"

# A start-up macro that runs out inside a command, with standard input no
# terminal, ends the run as a macro ended by an error: a form (cancelled,
# no internal fault), a yes/no question, a file name, and the exit's
# confirmation (where the exit stands: nothing is left unfinished).
# the macro's lines | the command left unfinished
CASES=(
  'POWDER DIFFRACTION (2-D)\nINTEGRATE' INTEGRATE
  'POWDER DIFFRACTION (2-D)\nOUTPUT\nKYTRO FORMAT' OUTPUT
  'POWDER DIFFRACTION (2-D)\nINPUT' INPUT
  'POWDER DIFFRACTION (2-D)\nEXIT\nEXIT KYTRO' ''
)
for ((i = 0; i < ${#CASES[@]}; i += 2)); do
  script short$i mac "${CASES[i]}"
  [ "$rc" -eq 1 ] || fail "macro \"${CASES[i]}\": exit status $rc, expected 1"
  if [ -n "${CASES[i + 1]}" ]; then
    expect_line out "WARNING: The input ended before \"${CASES[i + 1]}\" was complete"
  else
    expect_no_text out "WARNING: The input ended before"
  fi
  expect_line out "INFO: The start-up macro was ended by an error and standard input is no terminal: the run ends"
  expect_no_text out "Control returned to graphics window"
  expect_no_text out "Problem in form widget"
done
# A macro that ends at a menu leaves the window to the person in front of
# it: the run waits (and the time-out ends it).
printf 'POWDER DIFFRACTION (2-D)\nZ-SCALING\n' > menu_end.mac
run_kytro menu_end 20 -dim64x64 +data -macmenu_end.mac
[ "$rc" -eq 124 ] || fail "a macro ended at a menu: exit status $rc, the window should wait"
expect_text out "INFO: Control returned to graphics window"
expect_no_text out "The input ended before"

# An INPUT that fails in a graphical menu counts, and ends a start-up
# macro, so that nothing is written from the data as they were; the command
# stream goes on as at the keyboard.
mkdir folder
# the menu | the file
CASES=(
  'POWDER DIFFRACTION (2-D)' missing.tif
  'IMAGE PROCESSING (GENERAL)' no/such/folder/a.tif
  '2-D FITTING' missing.tif
  'SAXS / GISAXS' missing.tif
  'ON-LINE CRYSTALLOGRAPHY' missing.tif
  'NUSK (MULTIPLE 1-D FITTING)' missing.tif
  'POWDER DIFFRACTION (2-D)' folder
)
for ((i = 0; i < ${#CASES[@]}; i += 2)); do
  for road in mac com; do
    rm -f written.kyt
    script input$i$road $road \
      "${CASES[i]}\nINPUT\n${CASES[i + 1]}\nOUTPUT\nKYTRO FORMAT\nNO\nwritten.kyt\n$BYE"
    [ "$rc" -eq 1 ] || fail "INPUT ${CASES[i + 1]} in \"${CASES[i]}\" ($road): exit status $rc, expected 1"
    expect_count out "WARNING: PROBLEM INPUTTING DATA FROM FILE: ${CASES[i + 1]}" 1
    if [ $road = mac ]; then
      [ ! -e written.kyt ] || fail "INPUT ${CASES[i + 1]} in \"${CASES[i]}\": the macro wrote the old data"
      expect_text out "Macro automatically terminated."
    else
      expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
    fi
  done
done

# A line that is no choice of its menu counts, and so does one that begins
# more than one choice (ambiguous), in the window's menus (its start-up
# macro's road is in script_answers.sh), at the keyboard's main menu, its
# CALIBRATION menu and its calculator, from the command stream and from a
# start-up macro.
# road | lines | what the run says
NO_CHOICE='WARNING: Entered text does not correspond to any of the available choices.'
AMBIGUOUS='WARNING: Entered command is ambiguous. Please enter more letters.'
CASES=(
  window 'POWDER DIFFRACTION (2-D)\nNO SUCH ITEM\nEXIT\nEXIT KYTRO\nYES' "$NO_CHOICE"
  window 'POWDER DIFFRACTION (2-D)\nIN\nEXIT\nEXIT KYTRO\nYES' "$AMBIGUOUS"
  keyboard 'CALCULATOR\nNO SUCH OPERATOR\nQUIT\nEXIT\nYES' "$NO_CHOICE"
  keyboard 'CALCULATOR\nA\nQUIT\nEXIT\nYES' "$AMBIGUOUS"
  keyboard 'S\nEXIT\nYES' "$AMBIGUOUS"
  keyboard 'CALIBRATION\nIN\nEXIT\nNO\nEXIT\nYES' "$AMBIGUOUS"
)
for ((i = 0; i < ${#CASES[@]}; i += 3)); do
  for road in com mac; do
    [ "${CASES[i]}" = window ] && [ $road = mac ] && continue
    name=choice$i$road
    options=(-dim64x64 +data)
    # The keyboard's rows have data, so that a menu that needs them (the
    # CALIBRATION menu) is entered and reads the ambiguous line itself.
    [ "${CASES[i]}" = keyboard ] && options=(-nogr -dim64x64 +data)
    if [ $road = com ]; then
      printf '%b\n' "${CASES[i + 1]}" > $name.in
      run_kytro $name 120 "${options[@]}" -com
    else
      printf '%b\n' "${CASES[i + 1]}" > $name.mac
      run_kytro $name 120 "${options[@]}" -mac$name.mac
    fi
    [ "$rc" -eq 1 ] || fail "\"${CASES[i + 1]}\" ($road): exit status $rc, expected 1"
    expect_count out "${CASES[i + 2]}" 1
    expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
  done
done

# A command of a SEQUENCE's macro that fails ends the macro and the
# sequence, whether it leaves a bad status (a log file that is a folder, a
# spline file with a word for a number) or not (an input file that is a
# folder): the sequence says so once, and runs no second pass.  (A name
# longer than a line is no failure of the command: the question asks
# again, keyboard_prompts.sh.)
printf 'SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS\n\n  VALID REGION\n           one 0.2000000E+01 0.9000000E+03 0.7000000E+03\n' > word.spline
# the failing lines of the macro
CASES=(
  'OPEN LOG\nfolder'
  'CALIBRATION\nINPUT SPATIAL FUNCTION\nword.spline\nEXIT'
  'INPUT DATA\nKYTRO STANDARD FORMAT\nfolder'
)
for ((i = 0; i < ${#CASES[@]}; i++)); do
  { echo '%!*\ BEGINNING OF IO MACRO FILE'; printf '%b\n' "${CASES[i]}" TITLE pass
    echo '%!*\ END OF IO MACRO FILE'; } > pass$i.mac
  printf 'SEQUENCE\n1\n3\n1\npass%d.mac\n0\nEXIT\nYES\n' $i > sequence$i.in
  run_kytro sequence$i 120 -nogr -dim8x8 +data
  [ "$rc" -eq 1 ] || fail "sequence $i: exit status $rc, expected 1"
  n=$(grep -c 'Sequence terminated' out)
  [ "$n" -eq 1 ] || fail "sequence \"${CASES[i]:0:40}\": \"Sequence terminated\" on $n lines, expected 1"
  expect_no_text out 'Sequence counter value =        2'
  expect_no_text out ':pass'
done

# A SEQUENCE's macro that runs out with no failure, at the main menu or at
# a sub-menu's prompt, is no failure: every pass runs, and no line says the
# sequence was terminated.
for sub in '' 'FIT' 'CALIBRATION'; do
  { echo '%!*\ BEGINNING OF IO MACRO FILE'; printf 'TITLE\npass\n'; [ -z "$sub" ] || echo "$sub"
    echo '%!*\ END OF IO MACRO FILE'; } > ran_out.mac
  printf 'SEQUENCE\n1\n3\n1\nran_out.mac\n0\nEXIT\nYES\n' > ran_out.in
  run_kytro ran_out 120 -nogr -dim8x8 +data
  [ "$rc" -eq 0 ] || fail "sequence run out at \"${sub:-the main menu}\": exit status $rc, expected 0"
  expect_no_text out 'Sequence terminated'
  n=$(grep -c 'NEW TITLE .*\]:pass$' out)
  [ "$n" -eq 3 ] || fail "sequence run out at \"${sub:-the main menu}\": $n passes, expected 3"
  expect_line out 'INFO: *** END OF SEQUENCE ***'
done

# EXIT inside a DO loop of a macro: the loop's body ran once, the open loop
# is reported and counted (the keyboard, and the keyboard of the window).
printf 'DO I = 1, 3\nTITLE\nX\nEXIT\nYES\n' > loop_keyboard.mac
printf 'KEYBOARD INTERFACE\nDO I = 1, 3\nTITLE\nX\nEXIT\nEXIT KYTRO\nYES\n' > loop_window.mac
for road in keyboard window; do
  if [ $road = keyboard ]; then run_kytro loop_$road 120 -nogr -macloop_$road.mac; else run_kytro loop_$road 120 -dim64x64 -macloop_$road.mac; fi
  [ "$rc" -eq 1 ] || fail "EXIT in a DO loop ($road): exit status $rc, expected 1"
  expect_line out "ERROR: There are   1 open \"DO\" loops"
  expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
done
finish
