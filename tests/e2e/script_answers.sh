# Failing answers given by a script to the questions of the graphical
# menus' items (and the keyboard's where it has the same road): a missing
# file, an unwritable file, a wrong word, an empty line, the end of the
# input.  Every run is driven under the command stream and under a start-up
# macro with standard input not a terminal; it must end by itself, say what
# failed, exit with status 1 and, under the command stream, read the line
# after the failing answer exactly once (it is written in an odd case, so
# that its echo is told from every other line).
. "$(dirname "$0")/e2e_lib.sh"
start_xvfb

PD='POWDER DIFFRACTION (2-D)'
IP='IMAGE PROCESSING (GENERAL)'
LEAVE='EXIT\nEXIT KYTRO\nYES'
printf 'TITLE\nInner\n' > inner.mac
printf 'x\n' > in.zzz

# name | lines before the failing answer | the failing answer | the next line
# (odd case) | what the run must say | kytro's options
CASES=(
  'pd_input_missing' "$PD\nINPUT" 'missing.kyt\nKYTRO FORMAT' 'fulL' 'Error in opening file' '-dim64x64 +data'
  'pd_input_format_word' "$PD\nINPUT\nin.zzz" 'BOGUS' 'fulL' '"BOGUS" is no choice for' '-dim64x64 +data'
  'pd_output_full' "$PD\nOUTPUT\nKYTRO FORMAT\nNO" '/dev/full' 'fulL' 'Write to output file failed' '-dim64x64 +data'
  'pd_output_readonly' "$PD\nOUTPUT\nKYTRO FORMAT\nNO" 'nodir/out.kyt' 'fulL' 'nodir/out.kyt' '-dim64x64 +data'
  'pd_output_format_word' "$PD\nOUTPUT" 'BOGUS' 'fulL' '"BOGUS" is no choice for' '-dim64x64 +data'
  'pd_beam_centre_word' "$PD\nBEAM CENTRE" 'BOGUS' 'fulL' '"BOGUS" is no choice for BEAM CENTRE' '-dim64x64 +data'
  'pd_beam_centre_empty' "$PD\nBEAM CENTRE" '' 'fulL' 'An empty line is no choice for BEAM CENTRE' '-dim64x64 +data'
  'pd_calibrant_word' "$PD\nCALIBRANT" 'BOGUS' 'fulL' '"BOGUS" is no choice for CALIBRATION CHOICE' '-dim64x64 +data'
  'pd_calibrant_refine_tilt' "$PD\nCALIBRANT\nSILICON\nREFINE TILT" 'MAYBE' 'canceL' '"MAYBE" is no choice for REFINE TILT' '-dim64x64 +data'
  'pd_calibrant_reject' "$PD\nCALIBRANT\nSILICON\nREJECT OUTLIERS" 'MAYBE' 'canceL' '"MAYBE" is no choice for REJECT OUTLIERS' '-dim64x64 +data'
  'setup_override_wavelength' "SET-UP\nOVER-RIDE VALUES\nOVER-RIDE WAVELENGTH" 'MAYBE' 'canceL' '"MAYBE" is no choice for OVER-RIDE WAVELENGTH' '-dim64x64 +data'
  'pd_integrate_polarisation' "$PD\nINTEGRATE\nO.K.\nPOLARISATION" 'MAYBE' 'canceL' '"MAYBE" is no choice for POLARISATION' '-dim64x64 +data'
  'pd_integrate_scan_type' "$PD\nINTEGRATE\nO.K.\nSCAN TYPE" 'BOGUS' 'canceL' '"BOGUS" is no choice for SCAN TYPE' '-dim64x64 +data'
  'pd_integrate_end' "$PD\nINTEGRATE" '' '' 'WARNING: The input ended before "INTEGRATE" was complete' '-dim64x64 +data'
  'pd_correction_dark' "$PD\nCORRECTION\nDARK CURRENT" 'MAYBE' 'canceL' '"MAYBE" is no choice for DARK CURRENT' '-dim64x64 +data'
  'pd_correction_ff_scale' "$PD\nCORRECTION\nFF SCALE" 'MAYBE' 'canceL' '"MAYBE" is no choice for FF SCALE' '-dim64x64 +data'
  'pd_print_full' "$PD\nPRINT" '/dev/full' 'fulL' '/dev/full' '-dim64x64 +data'
  'ip_input_missing' "$IP\nINPUT" 'missing.kyt\nKYTRO FORMAT' 'fulL' 'Error in opening file' '-dim64x64 +data'
  'ip_output_full' "$IP\nOUTPUT\nKYTRO FORMAT\nNO" '/dev/full' 'fulL' 'Write to output file failed' '-dim64x64 +data'
  'ip_output_format_word' "$IP\nOUTPUT" 'BOGUS' 'fulL' '"BOGUS" is no choice for' '-dim64x64 +data'
  'macros_run_missing' 'MACROS / LOG FILE\nRUN MACRO' 'missing.mac' 'exiT' 'missing.mac' '-dim64x64'
  'macros_run_nested' 'MACROS / LOG FILE\nRUN MACRO' 'inner.mac' 'exiT' 'is not played' '-dim64x64'
  'macros_sequence' 'MACROS / LOG FILE' 'RUN SEQUENCE' 'exiT' '"RUN SEQUENCE" is not run' '-dim64x64'
  'macros_create_readonly' 'MACROS / LOG FILE\nCREATE MACRO' 'nodir/new.mac' 'exiT' 'nodir/new.mac' '-dim64x64'
  'macros_log_readonly' 'MACROS / LOG FILE\nOPEN LOG FILE' 'nodir/new.log' 'exiT' 'nodir/new.log' '-dim64x64'
)
# The keyboard's road of the same questions.
KEYBOARD_CASES=(
  'key_sequence' '' 'SEQUENCE' 'titlE' '"SEQUENCE" is not run' '-nogr'
)

# run_case NAME ROAD BEFORE ANSWER NEXT OPTIONS: kytro with the case's lines
# under ROAD (com: the command stream; mac: a start-up macro, standard input
# /dev/null); the output in NAME.ROAD.out, the exit status in NAME.ROAD.rc
# ("no window" when the window did not open).
run_case() {
  local name="$1" road="$2" before="$3" answer="$4" next="$5" options="$6" leave="$LEAVE"
  # The lines that leave: from a sub-menu, from the main menu (after exiT),
  # and from the keyboard (after titlE, the new title).
  [ "$next" = exiT ] && leave='EXIT KYTRO\nYES'
  [ "$options" = -nogr ] && leave='New\nEXIT\nYES'
  local lines="$before"
  if [ -n "$answer" ] || [ -n "$next" ]; then
    [ -n "$lines" ] && lines="$lines\n"
    lines="$lines$answer"
    [ -n "$next" ] && lines="$lines\n$next\n$leave"
  fi
  run_road "$name" "$road" "$lines" "$options"
}
export -f run_case run_road run_kytro
export KYTRO LEAVE

ALL=("${CASES[@]}" "${KEYBOARD_CASES[@]}")
run_cases "${SCRIPT_ANSWERS_JOBS:-3}" "${ALL[@]}"

# The status question of the window answered by an empty line (its
# default, YES) and by NO (asked once, the run ends), under both roads.
STATUS_LINES="$PD\nOUTPUT\nKYTRO FORMAT\nNO\n/dev/full"
for road in com mac; do
  run_case status_empty $road "$STATUS_LINES" '' 'fulL' '-dim64x64 +data'
  out=status_empty.$road.out
  [ "$(cat status_empty.$road.rc)" -eq 1 ] || fail "status_empty ($road): exit status"
  expect_no_text $out "Null command entered"
  expect_count $out ":fulL" 1
  expect_line $out "INFO: BYE: KYTRO V12.043 exited by user command"
  run_case status_no $road "$STATUS_LINES" 'NO' 'fulL' '-dim64x64 +data'
  out=status_no.$road.out
  [ "$(cat status_no.$road.rc)" -eq 1 ] || fail "status_no ($road): exit status"
  expect_count $out 'RESET "status" [YES]:' 1
  expect_no_text $out ":fulL"
done

# The end of the command stream at the prompt of the keyboard's CALIBRATION
# menu and of the image movement menu leaves nothing undone: exit status 0.
printf 'CALIBRATION\n' > calibration_end.in
run_kytro calibration_end 30 -nogr -dim64x64 +data -com
[ "$rc" -eq 0 ] || fail "CALIBRATION at the end: exit status $rc, expected 0"
expect_no_text calibration_end.out "DESTROY DYNAMIC ARRAYS"
expect_no_text calibration_end.out "WARNING: The input ended before"
printf '%s\n' "$IP" MOVEMENT > movement_end.in
run_kytro movement_end 30 -dim64x64 +data -com
[ "$rc" -eq 0 ] || fail "MOVEMENT at the end: exit status $rc, expected 0"
expect_no_text movement_end.out "WARNING: The input ended before"

for ((i = 0; i < ${#ALL[@]}; i += 6)); do
  name="${ALL[i]}" next="${ALL[i + 3]}" said="${ALL[i + 4]}"
  for road in com mac; do
    out="$name.$road.out"
    failed_run "$name" "$road" || continue
    expect_text "$out" "$said"
    expect_no_text "$out" "Null command entered"
    if [ $road = com ] && [ -n "$next" ]; then
      n=$(grep -c -- ":$next\$" "$out")
      [ "$n" -eq 1 ] || fail "$name (com): the line after the failing answer was read $n times"
    fi
  done
done
echo "$((${#ALL[@]} / 6 * 2)) runs"
# SCRIPT_ANSWERS_KEEP=folder keeps the runs' input and output for a look.
keep_runs "${SCRIPT_ANSWERS_KEEP:-}"
finish
