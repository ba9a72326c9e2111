# Failing answers given by a script to the questions of the graphical
# menus' items (and the keyboard's where it has the same road): a missing
# file, an unwritable file, a wrong word, an empty line, a field name no
# form has, a count or coordinate that is no number or out of range, a line
# that is no choice of its menu, the end of the input.  Every run is driven
# under the command stream and under a start-up macro with standard input
# not a terminal; it must end by itself, say what failed and exit with
# status 1.  The line after the failing answer is written in an odd case, so
# that its echo is told from every other line: under the command stream it
# is read exactly once (as the menu's next command), and a start-up macro
# never reads it (the macro ends at the failure).
. "$(dirname "$0")/e2e_lib.sh"
start_xvfb

PD='POWDER DIFFRACTION (2-D)'
IP='IMAGE PROCESSING (GENERAL)'
FIT='2-D FITTING'
NUSK='NUSK (MULTIPLE 1-D FITTING)'
SAXS='SAXS / GISAXS'
XTAL='ON-LINE CRYSTALLOGRAPHY'
FS='FILE SERIES'
D='-dim64x64 +data'
printf 'TITLE\nInner\n' > inner.mac
printf 'x\n' > in.zzz
mkdir folder
# A name longer than the input line holds (259 characters).
LONG="sub/$(head -c 255 /dev/zero | tr '\0' n)"

# name | lines before the failing answer | the failing answer | the next line
# (odd case) | what the run must say | kytro's options | the menus left
# after the next line before the main menu's EXIT KYTRO (-1: the next line
# was the main menu's exit)
CASES=(
  # Files named in answer to a question.
  'pd_input_missing' "$PD\nINPUT" 'missing.kyt' 'fulL' 'Error in opening file: missing.kyt: No such file or directory' "$D" 1
  'pd_input_folder' "$PD\nINPUT" 'folder' 'fulL' 'Error in opening file: folder: Is a directory' "$D" 1
  'pd_input_text' "$PD\nINPUT" 'in.zzz\nKYTRO' 'fulL' 'The file in.zzz could not be read: it is not an image that can be input in the format KYTRO STANDARD FORMAT' "$D" 1
  'pd_input_format_word' "$PD\nINPUT\nin.zzz" 'BOGUS' 'fulL' '"BOGUS" is no choice for' "$D" 1
  'ip_input_missing' "$IP\nINPUT" 'missing.kyt' 'fulL' 'Error in opening file: missing.kyt: No such file or directory' "$D" 1
  # Files that cannot be written: the disk is full, the folder is missing,
  # the name is a folder's.
  'pd_output_full' "$PD\nOUTPUT\nKYTRO FORMAT\nNO" '/dev/full' 'fulL' 'Write to output file failed' "$D" 1
  'pd_output_no_folder' "$PD\nOUTPUT\nKYTRO FORMAT\nNO" 'nodir/out.kyt' 'fulL' 'nodir/out.kyt' "$D" 1
  'pd_output_folder' "$PD\nOUTPUT\nKYTRO FORMAT\nNO" 'folder' 'fulL' 'Error in opening file folder' "$D" 1
  'ip_output_full' "$IP\nOUTPUT\nKYTRO FORMAT\nNO" '/dev/full' 'fulL' 'Write to output file failed' "$D" 1
  'fit_output_full' "$FIT\nOUTPUT\nKYTRO FORMAT\nNO" '/dev/full' 'fulL' 'Write to output file failed' "$D" 1
  'nusk_output_full' "$NUSK\nOUTPUT\nKYTRO FORMAT\nNO" '/dev/full' 'fulL' 'Write to output file failed' "$D" 1
  'saxs_output_full' "$SAXS\nOUTPUT\nKYTRO FORMAT\nNO" '/dev/full' 'fulL' 'Write to output file failed' "$D" 1
  'fs_output_full' "$FS\nOUTPUT\nKYTRO FORMAT\nNO" '/dev/full' 'exchangE' 'Write to output file failed' "$D" 1
  'pd_output_cbf' "$PD\nOUTPUT" 'CBF' 'fulL' 'NOT PRESENTLY AVAILABLE' "$D" 1
  'saxs_normalise' "$SAXS" 'NORMALISE' 'fulL' 'NOT YET IMPLEMENTED' "$D" 1
  'pd_print_full' "$PD\nPRINT" '/dev/full' 'fulL' '/dev/full' "$D" 1
  'fs_print_full' "$FS\nPRINT" '/dev/full' 'exchangE' '/dev/full' "$D" 1
  'nusk_print_full' "$NUSK\nPRINT" '/dev/full' 'fulL' '/dev/full' "$D" 1
  'xtal_print_full' "$XTAL\nPRINT" '/dev/full' 'fulL' '/dev/full' "$D" 1
  'fit_save_mask_full' "$FIT\nMASK\nSAVE MASK" '/dev/full' 'cleaR MASK' '/dev/full' "$D" 2
  # An empty line names no file, at every road to the file panel.
  'pd_output_empty_name' "$PD\nOUTPUT\nKYTRO FORMAT\nNO" '' 'fulL' 'No file name was given (an empty line at FILE NAME)' "$D" 1
  'pd_input_empty_name' "$PD\nINPUT" '' 'fulL' 'No file name was given (an empty line at FILE NAME)' "$D" 1
  'fit_save_mask_empty_name' "$FIT\nMASK\nSAVE MASK" '' 'cleaR MASK' 'No file name was given (an empty line at FILE NAME)' "$D" 2
  # (A line longer than a line holds is no failure of the command: it is
  # refused and the question asked again, window_long_lines below.)
  'macros_create_readonly' 'MACROS / LOG FILE\nCREATE MACRO\nNO' 'nodir/new.mac' 'exiT' 'Error in opening file nodir/new.mac: No such file or directory' '-dim64x64' 0
  'macros_log_readonly' 'MACROS / LOG FILE\nOPEN LOG FILE\nNO' 'nodir/new.log' 'exiT' 'Error in opening file nodir/new.log: No such file or directory' '-dim64x64' 0
  # Answers to YES/NO and list questions.
  'pd_output_format_word' "$PD\nOUTPUT" 'BOGUS' 'fulL' '"BOGUS" is no choice for' "$D" 1
  'ip_output_format_word' "$IP\nOUTPUT" 'BOGUS' 'fulL' '"BOGUS" is no choice for' "$D" 1
  'pd_beam_centre_word' "$PD\nBEAM CENTRE" 'BOGUS' 'fulL' '"BOGUS" is no choice for BEAM CENTRE' "$D" 1
  'pd_beam_centre_empty' "$PD\nBEAM CENTRE" '' 'fulL' 'An empty line is no choice for BEAM CENTRE' "$D" 1
  'pd_calibrant_word' "$PD\nCALIBRANT" 'BOGUS' 'fulL' '"BOGUS" is no choice for CALIBRATION CHOICE' "$D" 1
  'pd_calibrant_refine_tilt' "$PD\nCALIBRANT\nSILICON\nREFINE TILT" 'MAYBE' 'fulL' '"MAYBE" is no choice for REFINE TILT' "$D" 1
  'pd_calibrant_reject' "$PD\nCALIBRANT\nSILICON\nREJECT OUTLIERS" 'MAYBE' 'fulL' '"MAYBE" is no choice for REJECT OUTLIERS' "$D" 1
  'setup_override_wavelength' "SET-UP\nOVER-RIDE VALUES\nOVER-RIDE WAVELENGTH" 'MAYBE' 'exiT' '"MAYBE" is no choice for OVER-RIDE WAVELENGTH' "$D" 0
  'pd_integrate_polarisation' "$PD\nINTEGRATE\nO.K.\nPOLARISATION" 'MAYBE' 'fulL' '"MAYBE" is no choice for POLARISATION' "$D" 1
  'pd_integrate_scan_type' "$PD\nINTEGRATE\nO.K.\nSCAN TYPE" 'BOGUS' 'fulL' '"BOGUS" is no choice for SCAN TYPE' "$D" 1
  'pd_correction_dark' "$PD\nCORRECTION\nDARK CURRENT" 'MAYBE' 'fulL' '"MAYBE" is no choice for DARK CURRENT' "$D" 1
  'pd_correction_ff_scale' "$PD\nCORRECTION\nFF SCALE" 'MAYBE' 'fulL' '"MAYBE" is no choice for FF SCALE' "$D" 1
  'pd_integrate_end' "$PD\nINTEGRATE" '' '' 'WARNING: The input ended before "INTEGRATE" was complete' "$D" 1
  # A form's field name misspelt or empty, in every form.
  'pd_integrate_field' "$PD\nINTEGRATE" 'BOGUS' 'fulL' '"BOGUS" is no choice for EXPERIMENTAL GEOMETRY' "$D" 1
  'pd_integrate_field_empty' "$PD\nINTEGRATE" '' 'fulL' 'An empty line is no choice for EXPERIMENTAL GEOMETRY' "$D" 1
  'pd_tilt_field' "$PD\nTILT" 'BOGUS' 'fulL' '"BOGUS" is no choice for EXPERIMENTAL GEOMETRY' "$D" 1
  'fit_setup_field' "$FIT\nSET-UP" 'BOGUS' 'fulL' '"BOGUS" is no choice for FITTING CONTROL PARAMETERS' "$D" 1
  'nusk_setup_field' "$NUSK\nSET-UP" 'BOGUS' 'fulL' '"BOGUS" is no choice for FITTING CONTROL PARAMETERS' "$D" 1
  'saxs_integrate_field' "$SAXS\nINTEGRATE" 'BOGUS' 'fulL' '"BOGUS" is no choice for EXPERIMENTAL GEOMETRY' "$D" 1
  'xtal_peak_search_field' "$XTAL\nPEAK SEARCH" 'BOGUS' 'fulL' '"BOGUS" is no choice for CONTROL OF PEAK SEARCH VARIABLES' "$D" 1
  'ip_transform_field' "$IP\nGEOMETRIC\nTRANSFORM" 'BOGUS' 'transposE' '"BOGUS" is no choice for ROTATION PARAMETER' "$D" 2
  'ip_curve_styles_field' "$IP\nOPTIONS\nCURVE STYLES" 'BOGUS' 'nO LUT' '"BOGUS" is no choice for CURVES OUTPUT STYLES' "$D" 2
  # Click coordinates and their count.
  # A refused value is named as given, never upper-cased.
  'ip_rebin_word' "$IP\nGEOMETRIC\nRE-BIN" 'abc' 'transposE' 'Value "abc" refused for X REBIN NUMBER' "$D" 2
  'pd_integrate_word' "$PD\nINTEGRATE\nWAVELENGTH" '12x8' 'fulL' 'Value "12x8" refused for WAVELENGTH' "$D" 1
  'ip_zoom_count_word' "$IP\nZOOM IN" 'abc' 'fulL' 'Value "abc" refused for NUMBER OF COORDINATES' "$D" 1
  'ip_zoom_count_negative' "$IP\nZOOM IN" '-3' 'fulL' 'Value "-3" refused for NUMBER OF COORDINATES' "$D" 1
  'ip_zoom_count_large' "$IP\nZOOM IN" '100000' 'fulL' 'Value "100000" refused for NUMBER OF COORDINATES' "$D" 1
  'ip_zoom_coordinate_word' "$IP\nZOOM IN\n2" 'abc' 'fulL' 'Value "abc" refused for X-COORDINATE' "$D" 1
  'fit_mask_polygon' "$FIT\nMASK\nMASK POLYGON" 'abc' 'cleaR MASK' 'Value "abc" refused for NUMBER OF COORDINATES' "$D" 2
  'fit_mask_polygon_coordinate' "$FIT\nMASK\nMASK POLYGON\n3\n10\n10" 'abc' 'cleaR MASK' 'Value "abc" refused for X-COORDINATE' "$D" 2
  'fit_mask_peaks' "$FIT\nMASK\nMASK PEAKS (5)" 'abc' 'cleaR MASK' 'Value "abc" refused for NUMBER OF COORDINATES' "$D" 2
  'nusk_initialise' "$NUSK\nINITIALISE" 'abc' 'fulL' 'Value "abc" refused for NUMBER OF COORDINATES' "$D" 1
  'saxs_projection' "$SAXS\nPROJECTION" 'abc' 'fulL' 'Value "abc" refused for NUMBER OF COORDINATES' "$D" 1
  'ip_options_position' "$IP\nOPTIONS\nPOSITION" 'abc' 'nO LUT' 'Value "abc" refused for X-PAGE COORDINATE' "$D" 2
  # A line that is no choice of its menu, in every graphical menu.
  'main_line' '' 'NO SUCH ITEM' 'exiT KYTRO' 'NO SUCH ITEM' "$D" -1
  'pd_line' "$PD" 'NO SUCH ITEM' 'fulL' 'NO SUCH ITEM' "$D" 1
  'ip_line' "$IP" 'NO SUCH ITEM' 'fulL' 'NO SUCH ITEM' "$D" 1
  'fit_line' "$FIT" 'NO SUCH ITEM' 'fulL' 'NO SUCH ITEM' "$D" 1
  'nusk_line' "$NUSK" 'NO SUCH ITEM' 'fulL' 'NO SUCH ITEM' "$D" 1
  'saxs_line' "$SAXS" 'NO SUCH ITEM' 'fulL' 'NO SUCH ITEM' "$D" 1
  'xtal_line' "$XTAL" 'NO SUCH ITEM' 'fulL' 'NO SUCH ITEM' "$D" 1
  'fs_line' "$FS" 'NO SUCH ITEM' 'exchangE' 'NO SUCH ITEM' "$D" 1
  'test_line' 'TEST' 'NO SUCH ITEM' 'exiT' 'NO SUCH ITEM' "$D" 0
  'setup_line' 'SET-UP' 'NO SUCH ITEM' 'exiT' 'NO SUCH ITEM' "$D" 0
  'macros_line' 'MACROS / LOG FILE' 'NO SUCH ITEM' 'exiT' 'NO SUCH ITEM' '-dim64x64' 0
  'mask_line' "$FIT\nMASK" 'NO SUCH ITEM' 'cleaR MASK' 'NO SUCH ITEM' "$D" 2
  'options_line' "$IP\nOPTIONS" 'NO SUCH ITEM' 'nO LUT' 'NO SUCH ITEM' "$D" 2
  'colours_line' "$IP\nOPTIONS\nCOLOURS" 'NO SUCH ITEM' 'greY-SCALE' 'NO SUCH ITEM' "$D" 3
  'display_line' "$IP\nDISPLAY" 'NO SUCH ITEM' 'exiT' 'NO SUCH ITEM' "$D" 1
  'geometric_line' "$IP\nGEOMETRIC" 'NO SUCH ITEM' 'transposE' 'NO SUCH ITEM' "$D" 2
  'message_line' "$PD\n?" 'BOGUS' 'fulL' '"BOGUS" is no choice for ENTER COMMAND' "$D" 1
  # A line that begins more than one item (INPUT, INTEGRATE; MASK PEAKS,
  # MASK POLYGON) chooses none.
  'pd_line_ambiguous' "$PD" 'IN' 'fulL' '"IN" is no choice for' "$D" 1
  'mask_line_ambiguous' "$FIT\nMASK" 'MASK P' 'cleaR MASK' '"MASK P" is no choice for' "$D" 2
  # Commands that cannot be carried out from a script.
  'macros_run_missing' 'MACROS / LOG FILE\nRUN MACRO' 'missing.mac' 'exiT' 'missing.mac' '-dim64x64' 0
  'macros_run_nested' 'MACROS / LOG FILE\nRUN MACRO' 'inner.mac' 'exiT' 'is not played' '-dim64x64' 0
  'macros_sequence' 'MACROS / LOG FILE' 'RUN SEQUENCE' 'exiT' '"RUN SEQUENCE" is not run' '-dim64x64' 0
)
# The keyboard's road of the same questions.
K='-nogr -dim64x64 +data'
OUT='OUTPUT DATA\nKYTRO STANDARD FORMAT'
IN='INPUT DATA\nKYTRO STANDARD FORMAT'
KEYBOARD_CASES=(
  'key_sequence' '' 'SEQUENCE' 'titlE' '"SEQUENCE" is not run' '-nogr' 0
  # Every command of the keyboard's table that writes a file, to a full
  # disk and into a missing folder (PRINT GRAPHICS with the window open).
  'key_output_full' "$OUT" '/dev/full' 'titlE' 'Error in writing file /dev/full: No space left on device' "$K" 0
  'key_output_no_folder' "$OUT" 'nodir/out.kyt' 'titlE' 'nodir/out.kyt' "$K" 0
  'key_start_macro_full' 'START MACRO' '/dev/full' 'titlE' 'The macro file /dev/full could not be written' "$K" 0
  'key_start_macro_no_folder' 'START MACRO' 'nodir/rec.mac' 'titlE' 'nodir/rec.mac: No such file or directory' "$K" 0
  'key_open_log_no_folder' 'OPEN LOG' 'nodir/x.log' 'titlE' 'nodir/x.log: No such file or directory' "$K" 0
  'key_open_log_full' 'OPEN LOG' '/dev/full' 'titlE' 'Error in writing file /dev/full: No space left on device' "$K" 0
  'key_print_full' 'PRINT GRAPHICS' '/dev/full' 'titlE' 'Error in writing file /dev/full' '-key -dim64x64 +data' 0
  'key_print_no_folder' 'PRINT GRAPHICS' 'nodir/p.ps' 'titlE' 'ERROR: Failed to open ASCII text file' '-key -dim64x64 +data' 0
  # Its reader on a missing file, a folder and a text file.
  'key_input_missing' "$IN" 'missing.kyt' 'titlE' 'Error in opening file: missing.kyt: No such file or directory' "$K" 0
  'key_input_folder' "$IN" 'folder' 'titlE' 'Error in opening file: folder: Is a directory' "$K" 0
  'key_input_text' "$IN" 'in.zzz' 'titlE' 'The file in.zzz could not be read: it is not an image that can be input in the format KYTRO STANDARD FORMAT' "$K" 0
)

# run_case NAME ROAD BEFORE ANSWER NEXT OPTIONS DEPTH: kytro with the case's
# lines under ROAD (com: the command stream; mac: a start-up macro, standard
# input /dev/null); the output in NAME.ROAD.out, the exit status in
# NAME.ROAD.rc ("no window" when the window did not open).
run_case() {
  local name="$1" road="$2" before="$3" answer="$4" next="$5" options="$6" depth="$7"
  # The lines that leave: EXIT from each menu left, then the main menu's
  # exit, or at the keyboard a new title (after titlE) and its exit.
  local leave='EXIT KYTRO\nYES' k
  for ((k = 0; k < depth; k++)); do leave="EXIT\n$leave"; done
  [ "$depth" -lt 0 ] && leave='YES'
  case " $options " in *' -nogr '* | *' -key '*) leave='New\nEXIT\nYES' ;; esac
  local lines="$before"
  if [ -n "$answer" ] || [ -n "$next" ]; then
    [ -n "$lines" ] && lines="$lines\n"
    lines="$lines$answer"
    [ -n "$next" ] && lines="$lines\n$next\n$leave"
  fi
  run_road "$name" "$road" "$lines" "$options"
}
export -f run_case run_road run_kytro
export KYTRO

ALL=("${CASES[@]}" "${KEYBOARD_CASES[@]}")
run_cases "${SCRIPT_ANSWERS_JOBS:-3}" 7 "${ALL[@]}"

# The status question of the window under the command stream, answered by
# an empty line (its default, YES) and by NO (asked once, the run ends); a
# start-up macro ends before it (pd_output_full above).
STATUS_LINES="$PD\nOUTPUT\nKYTRO FORMAT\nNO\n/dev/full"
for road in com; do
  run_case status_empty $road "$STATUS_LINES" '' 'fulL' '-dim64x64 +data' 1
  out=status_empty.$road.out
  [ "$(cat status_empty.$road.rc)" -eq 1 ] || fail "status_empty ($road): exit status"
  expect_no_text $out "Null command entered"
  expect_count $out ":fulL" 1
  expect_line $out "INFO: BYE: KYTRO V12.043 exited by user command"
  run_case status_no $road "$STATUS_LINES" 'NO' 'fulL' '-dim64x64 +data' 1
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

for ((i = 0; i < ${#ALL[@]}; i += 7)); do
  name="${ALL[i]}" next="${ALL[i + 3]}" said="${ALL[i + 4]}"
  for road in com mac; do
    out="$name.$road.out"
    failed_run "$name" "$road" || continue
    # A line that is no choice of a menu's prompt is, under the command
    # stream, a wrong command: the menu says so for any such line (its echo
    # names it), and reads the next.
    say="$said"
    [ $road = com ] && [ "${ALL[i + 2]}" = 'NO SUCH ITEM' ] &&
      say='WARNING: Entered text does not correspond to any of the available choices.'
    [ $road = com ] && [[ "$name" == *_ambiguous ]] &&
      say='WARNING: Entered command is ambiguous. Please enter more letters.'
    expect_said "$out" "$name.$road$([ $road = com ] && echo .in || echo)" "$say"
    expect_no_text "$out" "Null command entered"
    # A failure that was handled leaves no error position behind.
    expect_no_text "$out" 'appears to be good'
    # A refused line that ended a played macro is said once: no status
    # report and no question after it.
    if [ $road = mac ] && [[ "$name" == *_ambiguous ]]; then
      expect_no_text "$out" 'RESET "status"'
      expect_no_text "$out" 'STATUS:'
    fi
    if [ -n "$next" ]; then
      # The line after the failing answer is never taken for an answer.
      expect_no_text "$out" "\"$next\" is no choice"
      expect_no_text "$out" "Value \"$next\" refused"
      # Under the command stream the line after the failing answer is read
      # once, as a command; a start-up macro ends at the failure.
      n=$(grep -c -- ":$next\$" "$out") want=1
      [ $road = mac ] && want=0
      [ "$n" -eq "$want" ] || fail "$name ($road): the line after the failing answer was read $n times, expected $want"
    fi
  done
done
echo "$((${#ALL[@]} / 7 * 2)) runs"

# window_long_lines: a form's value longer than a line holds is refused in
# one line, counted (exit status 1), and the question asked again: the
# script's next line answers it (the wavelength taken), and the run goes on
# in step to its EXIT.
# name | the lines before | the line that answers again | what shows it
LONG_ROWS=(
  long_form_value "$PD\nINTEGRATE\nWAVELENGTH" '1.25\nCANCEL' ' [1.540000]:1.25'
)
for ((i = 0; i < ${#LONG_ROWS[@]}; i += 4)); do
  name="${LONG_ROWS[i]}"
  for road in com mac; do
    run_road "$name" "$road" "${LONG_ROWS[i + 1]}\n$LONG\n${LONG_ROWS[i + 2]}\nEXIT\nEXIT KYTRO\nYES" "$D"
    out="$name.$road.out"
    failed_run "$name" "$road" || continue
    expect_count "$out" 'WARNING: The line is longer than 256 bytes and cannot be taken whole: it is refused' 1
    expect_count "$out" "${LONG_ROWS[i + 3]}" 1
    expect_no_text "$out" 'Macro automatically terminated'
    expect_no_text "$out" 'the command is cancelled'
    expect_line "$out" "INFO: BYE: KYTRO V12.043 exited by user command"
  done
done
# A file name longer than a line holds is the script's failed answer: one
# line, counted; under the command stream the command is cancelled and the
# next line is the menu's, a played macro ends there.  The line after it
# never becomes the name.
name=long_output_name
for road in com mac; do
  run_road "$name" "$road" "$PD\nOUTPUT\nKYTRO FORMAT\nNO\n$LONG\nagain.kyt\nEXIT KYTRO\nYES" "$D"
  out="$name.$road.out"
  failed_run "$name" "$road" || continue
  expect_count "$out" 'ERROR: A line longer than 256 bytes refused for ' 1
  [ -e again.kyt ] && fail "$name ($road): the line after the name was taken as the name"
  if [ $road = com ]; then
    expect_count "$out" 'the command is cancelled' 1
  else
    expect_count "$out" 'Macro automatically terminated' 1
    expect_no_text "$out" ':again.kyt'
  fi
done
# SCRIPT_ANSWERS_KEEP=folder keeps the runs' input and output for a look.
keep_runs "${SCRIPT_ANSWERS_KEEP:-}"
finish
