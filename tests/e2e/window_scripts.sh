# Scripts that keep their place and end in order in the graphical menus,
# under a virtual X server of the test's own, and the same scripts' corners
# in the keyboard interface: the end of the command stream inside a menu,
# the status question after a failed command, a value refused in a form of
# the start-up macro, RUN MACRO inside a script, a DO loop without its
# ENDDO and a line of standard input without end.  Every run is bounded by
# a time-out, so that a run that waits or loops fails instead of hanging.
. "$(dirname "$0")/e2e_lib.sh"
start_xvfb

# expect_rc NAME EXPECTED
expect_rc() {
  [ "$rc" -eq "$2" ] || fail "$1: exit status $rc, expected $2"
}

# The end of the command stream in the graphical menus: the menus met on
# the way out leave and the run ends in order.  At a menu's prompt that is
# between commands (exit status 0); at a question of a command the command
# was left unfinished (exit status 1).
# lines of the stream | exit status | the command left unfinished
CASES=(
  '' 0 ''
  'POWDER DIFFRACTION (2-D)\n' 0 ''
  'POWDER DIFFRACTION (2-D)\nZ-SCALING\n' 0 ''
  'IMAGE PROCESSING (GENERAL)\nMATHS\n' 0 ''
  'MACROS / LOG FILE\n' 0 ''
  'KEYBOARD INTERFACE\n' 0 ''
  'POWDER DIFFRACTION (2-D)\nINPUT\n' 1 'INPUT'
)
for ((i = 0; i < ${#CASES[@]}; i += 3)); do
  lines="${CASES[i]}" expected="${CASES[i + 1]}" unfinished="${CASES[i + 2]}"
  printf '%b' "$lines" > end$i.in
  run_kytro end$i 120 -dim64x64 +data -com
  expect_rc "stream \"$lines\"" "$expected"
  expect_line end$i.out "INFO: BYE: KYTRO V12.043 end of input"
  [ "$(grep -c "MENU CHOICE (GRAPHICAL INPUT)" end$i.out)" -le 8 ] ||
    fail "stream \"$lines\": the menus asked again after the end"
  if [ -n "$unfinished" ]; then
    expect_line end$i.out "WARNING: The input ended before \"$unfinished\" was complete"
  else
    expect_no_text end$i.out "WARNING: The input ended before"
  fi
done

# A failed write in a sub-menu of the command stream: the status question
# takes no line that does not answer it; that line is the sub-menu's next
# choice (FULL), the script goes on to its end, and the run counts the
# failure.  A window macro ends at the failure, before the question.
SCRIPT=('POWDER DIFFRACTION (2-D)' OUTPUT 'KYTRO FORMAT' NO /dev/full FULL EXIT 'EXIT KYTRO' YES)
printf '%s\n' "${SCRIPT[@]}" > reset.mac
printf '%s\n' "${SCRIPT[@]}" > reset_stream.in
for road in mac stream; do
  if [ $road = mac ]; then run_kytro reset 120 -dim64x64 +data -macreset.mac; else run_kytro reset_stream 120 -dim64x64 +data -com; fi
  expect_rc "status question ($road)" 1
  expect_no_text out "Entered text does not correspond"
  if [ $road = stream ]; then
    expect_count out "WARNING: \"status\" reset: \"FULL\" is no YES or NO and is read as the next command" 1
    expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
  else
    expect_line out "ERROR: A command failed during a macro. Macro automatically terminated."
    expect_no_text out ":FULL"
  fi
done

# A value refused in a form of the start-up macro ends the macro; with no
# one at a terminal the run then ends (exit status 1) instead of waiting in
# the window.  The geometry, integration and calibrant forms (the cake
# form's is a unit test: its region needs clicks first), and a keyboard
# command refused for want of data.
# macro lines | the refusal
CASES=(
  'POWDER DIFFRACTION (2-D)\nINTEGRATE\nWAVELENGTH\n0' 'refused for WAVELENGTH'
  'POWDER DIFFRACTION (2-D)\nINTEGRATE\nO.K.\nSCAN BINS\n0' 'refused for SCAN BINS'
  'POWDER DIFFRACTION (2-D)\nCALIBRANT\nSILICON\nWAVELENGTH\n0' 'refused for WAVELENGTH'
  'KEYBOARD INTERFACE\nADD' 'Macro automatically terminated.'
)
for ((i = 0; i < ${#CASES[@]}; i += 2)); do
  printf '%b\nO.K.\nO.K.\nEXIT\nEXIT\nEXIT KYTRO\nYES\n' "${CASES[i]}" > form$i.mac
  run_kytro form$i 120 -dim64x64 +data "-macform$i.mac"
  expect_rc "form value ${CASES[i + 1]}" 1
  expect_text out "${CASES[i + 1]}"
  expect_line out "INFO: The start-up macro was ended by an error and standard input is no terminal: the run ends"
  expect_line out "INFO: BYE: KYTRO V12.043 end of input"
done

# RUN MACRO inside a script plays nothing (macros do not nest), says so in
# one line and counts: the keyboard's command and the window's menu item.
printf 'TITLE\nInner\n' > inner.mac
printf 'RUN MACRO\ninner.mac\nEXIT\nYES\n' > nest_keyboard.in
printf 'MACROS / LOG FILE\nRUN MACRO\ninner.mac\nEXIT\nEXIT KYTRO\nYES\n' > nest_window.in
for road in keyboard window; do
  if [ $road = keyboard ]; then run_kytro nest_$road 120 -nogr -com; else run_kytro nest_$road 120 -dim64x64 -com; fi
  expect_rc "RUN MACRO ($road)" 1
  expect_count out "WARNING: The macro inner.mac is not played: a macro cannot be run from a macro or the command stream" 1
  expect_no_text out "NEW TITLE"
  expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
done

# A macro that ends with its DO loop open ran its body once, not three
# times: the report, and exit status 1.
printf 'DO I = 1, 3\nCREATE DATA\n8\n8\n' > loop.mac
printf 'EXIT\nYES\n' > loop.in
run_kytro loop 120 -nogr -macloop.mac
expect_rc "open DO loop" 1
expect_line out "ERROR: There are   1 open \"DO\" loops"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"

# A line of standard input without end is bounded as macro lines are: the
# input ends there with a warning, nothing after it is read, exit status 1
# (keyboard and window).
{ head -c 2000000 /dev/zero; printf '\nADD\nEXIT\nYES\n'; } > long.in
for road in keyboard window; do
  if [ $road = keyboard ]; then run_kytro long 120 -nogr -com; else run_kytro long 120 -dim64x64 +data -com; fi
  expect_rc "long line ($road)" 1
  expect_line out "WARNING: A line of standard input is longer than 1048576 bytes: the input ends there"
  expect_no_text out ":ADD"
  expect_line out "INFO: BYE: KYTRO V12.043 end of input"
done
finish
