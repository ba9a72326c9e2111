# Files named to be read that cannot be read, in every item that reads one:
# the correction files of the powder diffraction menu's CORRECTION form
# (dark current, flat field, spline) and of the file series' INTEGRATE,
# LOAD MASK, a user calibrant file (also one with a line too long to be
# text), and
# at the keyboard the spline function and look-up table of CALIBRATION and
# the fit parameter file of FIT.  Every run is driven under the command
# stream and under a start-up macro with standard input not a terminal; it
# must end by itself, write one line naming the file and why, and exit with
# status 1; under the command stream the line after the failing answer (in
# an odd case, so that its echo is told from every other line) is read once
# as the next command.  A dark current that cannot be read never leaves an
# uncorrected scan behind a run that exits 0, nor subtracts the one read
# before it; a start-up macro that cannot be opened starts nothing.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
command -v python3 > /dev/null || { echo "python3 is needed to make the fixtures"; exit 77; }
start_xvfb

PYTHONPATH="$EXAMPLES" python3 - <<'PY'
from kyt_file import write_kyt
write_kyt("img.kyt", "Image", [[100.0] * 64 for _ in range(64)])
write_kyt("dark.kyt", "Dark", [[30.0] * 64 for _ in range(64)])
write_kyt("small.kyt", "Small", [[1.0] * 8 for _ in range(8)])
write_kyt("row.kyt", "Row", [[float(i) for i in range(64)]])
PY
printf 'not an image\n' > notes.txt
# A 4 x 3 8-bit TIFF of one strip at byte 162, and the same cut 10 bytes
# short: a dark current read in the format of the last input, TIFF.
python3 -c "
import struct
tags = ((256, 4), (257, 3), (258, 8), (259, 1), (262, 1), (273, 162))
d = struct.pack('<2sHIH', b'II', 42, 8, len(tags))
for tag, value in tags:
    d += struct.pack('<HHII', tag, 4, 1, value)
head = (d + bytes(4)).ljust(162, b'\\0')
open('good.tif', 'wb').write(head + bytes(range(1, 13)))
open('cut.tif', 'wb').write(head + bytes(range(1, 3)))
"
# A mask file of another size than the data (8 x 8): the header alone is
# enough for the size to be refused.
python3 -c "
import struct
open('small.msk', 'wb').write(struct.pack('<7i', 77, 65, 83, 75, 8, 8, 1).ljust(1024, b'\0') + b'\0' * 32)
"
# A folder, and a spline file with a word where its first value is.
mkdir folder
printf 'SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS\n\n  VALID REGION\n           one 0.2000000E+01 0.9000000E+03 0.7000000E+03\n' > word.spline
# A d-spacing file with a line too long to be text.
python3 -c "open('long.Ds', 'w').write('2.5 ' + '7' * 1100000 + '\\n3.1\\n')"
# A name whose "~" names no user: it cannot be translated into a path.
NOUSER='~nosuchuser_kytro/m.msk'

PD='POWDER DIFFRACTION (2-D)'
FD='2-D FITTING'
LEAVE='EXIT\nEXIT KYTRO\nYES'
KEY_LEAVE='EXIT\nYES'
DC="$PD\nCORRECTION\nDARK CURRENT\nYES\nDC FILE"
# name | lines before the failing answer | the failing answer | the next
# line (odd case) | what the run must say | kytro's options
CASES=(
  'dc_missing' "$DC" 'missing_dark.kyt\nO.K.' 'fulL' 'Error in opening file: missing_dark.kyt: No such file or directory' '-dim64x64 +data'
  'dc_text' "$DC" 'notes.txt\nO.K.' 'fulL' 'The file notes.txt could not be read: it is not an image' '-dim64x64 +data'
  'dc_folder' "$DC" '.\nO.K.' 'fulL' 'Error in opening file: .: Is a directory' '-dim64x64 +data'
  'dc_default' "$PD\nCORRECTION\nDARK CURRENT" 'YES\nO.K.' 'fulL' 'Error in opening file: dark_current.bin' '-dim64x64 +data'
  'dc_cut_tif' "$PD\nINPUT\ngood.tif\nO.K.\nO.K.\nCORRECTION\nDARK CURRENT\nYES\nDC FILE" 'cut.tif\nO.K.' 'fulL' 'The file cut.tif could not be read: it is cut short' '-dim64x64 +data'
  'ff_missing' "$PD\nCORRECTION\nFLAT-FIELD\nYES\nFF FILE" 'missing_ff.kyt\nO.K.' 'fulL' 'Error in opening file: missing_ff.kyt: No such file or directory' '-dim64x64 +data'
  'sd_missing' "$PD\nCORRECTION\nSPATIAL DIS.\nYES\nSD FILE" 'missing.spline\nO.K.' 'fulL' 'Error in opening file: missing.spline: No such file or directory' '-dim64x64 +data'
  'sd_not_spline' "$PD\nCORRECTION\nSPATIAL DIS.\nYES\nSD FILE" 'notes.txt\nO.K.' 'fulL' 'The file notes.txt could not be read: it is not a distortion spline function file' '-dim64x64 +data'
  'sd_word' "$PD\nCORRECTION\nSPATIAL DIS.\nYES\nSD FILE" 'word.spline\nO.K.' 'fulL' 'The file word.spline could not be read: a number of the spline function is malformed' '-dim64x64 +data'
  'sd_folder' "$PD\nCORRECTION\nSPATIAL DIS.\nYES\nSD FILE" 'folder\nO.K.' 'fulL' 'Error in opening file: folder: Is a directory' '-dim64x64 +data'
  'mask_missing' "$PD\nMASK\nLOAD MASK" 'missing.msk' 'clear maSK' 'Error in opening file: missing.msk: No such file or directory' '-dim64x64 +data'
  'mask_not_mask' "$PD\nMASK\nLOAD MASK" 'notes.txt' 'clear maSK' 'The file notes.txt could not be read: it is not a mask file' '-dim64x64 +data'
  'mask_size' "$PD\nMASK\nLOAD MASK" 'small.msk' 'clear maSK' 'The file small.msk could not be read: the mask is not the same size' '-dim64x64 +data'
  'mask_folder' "$PD\nMASK\nLOAD MASK" 'folder' 'clear maSK' 'Error in opening file: folder: Is a directory' '-dim64x64 +data'
  'mask_no_user' "$PD\nMASK\nLOAD MASK" "$NOUSER" 'clear maSK' 'the name cannot be translated into a path' '-dim64x64 +data'
  'save_mask_no_user' "$PD\nMASK\nSAVE MASK" "$NOUSER" 'clear maSK' 'The mask is not saved: the name ~nosuchuser_kytro/m.msk cannot be translated' '-dim64x64 +data'
  'fs_dc_missing' 'FILE SERIES\nINTEGRATE\nimg.kyt\nYES\nimg.kyt\n1\nDARK CURRENT\nYES\nDC FILE' 'missing_dark.kyt\nO.K.' 'exiT' 'Error in opening file: missing_dark.kyt: No such file or directory' '-dim64x64'
  'calibrant_user' "$PD\nCALIBRANT\nUSER DEFINED" 'missing.Ds' 'fulL' 'Error in opening file: missing.Ds: No such file or directory' '-dim64x64 +data'
  'calibrant_long' "$PD\nCALIBRANT\nUSER DEFINED" 'long.Ds' 'fulL' 'Line 1 of the file "long.Ds" is longer than 1048576 bytes' '-dim64x64 +data'
  'calibrant_folder' "$PD\nCALIBRANT\nUSER DEFINED" 'folder' 'fulL' 'Error in opening file: folder: Is a directory' '-dim64x64 +data'
)
# The keyboard's items.
KEYBOARD_CASES=(
  'key_spline' 'CALIBRATION\nINPUT SPATIAL FUNCTION' 'missing.spline' 'exiT' 'Error in opening file: missing.spline: No such file or directory' '-nogr -dim64x64 +data'
  'key_spline_word' 'CALIBRATION\nINPUT SPATIAL FUNCTION' 'word.spline' 'exiT' 'The file word.spline could not be read: a number of the spline function is malformed' '-nogr -dim64x64 +data'
  'key_spline_folder' 'CALIBRATION\nINPUT SPATIAL FUNCTION' 'folder' 'exiT' 'Error in opening file: folder: Is a directory' '-nogr -dim64x64 +data'
  'key_lut' 'CALIBRATION\nLOAD LOOK-UP TABLE' 'missing.dclt' 'exiT' 'Error in opening file: missing.dclt: No such file or directory' '-nogr -dim64x64 +data'
  'key_fit_parameters' 'FIT\nINPUT PARAMETERS\nFILE' 'missing.fitp' 'exiT' 'Error in opening file: missing.fitp: No such file or directory' '-nogr -dim64x64 +data'
)

# run_case NAME ROAD BEFORE ANSWER NEXT OPTIONS: the case's lines under ROAD
# (run_road), with a home folder of its own (the defaults file).
run_case() {
  local name="$1" road="$2" before="$3" answer="$4" next="$5" options="$6" leave="$LEAVE"
  export HOME="$PWD/home.$name.$road"
  mkdir -p "$HOME"
  case "$options" in -nogr*) leave="$KEY_LEAVE" ;; esac
  [ "$next" = 'clear maSK' ] && leave="EXIT\n$LEAVE"
  # The file series' menu is left by the next line itself.
  [ "$next" = 'exiT' ] && [ "$leave" = "$LEAVE" ] && leave='EXIT KYTRO\nYES'
  run_road "$name" "$road" "$before\n$answer\n$next\n$leave" "$options"
}
export -f run_case run_road run_kytro
export KYTRO LEAVE KEY_LEAVE

ALL=("${CASES[@]}" "${KEYBOARD_CASES[@]}")
run_cases "${UNREADABLE_FILES_JOBS:-3}" 6 "${ALL[@]}"

expect_refused_runs 6 "${ALL[@]}"
# The file is named once, with its one reason: no other reason, no status
# report and no question after it.
for ((i = 0; i < ${#ALL[@]}; i += 6)); do
  name="${ALL[i]}" said="${ALL[i + 4]}"
  for road in com mac; do
    out="$name.$road.out"
    [ -f "$out" ] || continue
    n=$(grep -Fc -e 'Error in opening file' -e 'could not be read' -e 'No usable' -e "$said" "$out")
    [ "$n" -eq 1 ] || fail "$name ($road): the file is named on $n lines, expected 1"
    expect_no_text "$out" 'STATUS: The error'
    expect_no_text "$out" 'RESET "status"'
  done
done

# Through to the written scan: INPUT, corrected by the dark current of the
# CORRECTION form that follows it, INTEGRATE, OUTPUT.  A dark current that
# can be read is subtracted (100 - 30 in every bin reached); one that cannot
# ends the start-up macro before anything is written, and under the command
# stream the correction is turned off (one line says so, the key holds FALSE
# for the form's next showing) and the run exits 1.
scan_lines() {
  printf '%b\n' "$PD\nINPUT\nimg.kyt\nDARK CURRENT\nYES\nDC FILE\n$1\nO.K.\nINTEGRATE\nO.K.\nPOLARISATION\nNO\nGEOMETRY COR.\nNO\nO.K.\nOUTPUT\nKYTRO FORMAT\nNO\n$2\n$LEAVE"
}
for road in com mac; do
  for dark in dark.kyt missing_dark.kyt; do
    name="scan_${dark%.kyt}_$road"
    export HOME="$WORK/home.$name"
    mkdir -p "$HOME"
    if [ $road = com ]; then
      scan_lines "$dark" "$name.kyt" > "$name.in"
      run_kytro "$name" 60 -dim64x64 -com
    else
      scan_lines "$dark" "$name.kyt" > "$name.mac"
      run_kytro "$name" 60 -dim64x64 "-mac$name.mac"
    fi
    if [ $dark = dark.kyt ]; then
      [ "$rc" -eq 0 ] || fail "$name: exit status $rc, expected 0"
      PYTHONPATH="$EXAMPLES" python3 - "$name.kyt" <<'PY' || fail "$name: the scan is not the corrected image"
import sys
from kyt_file import read_kyt
nx, ny, values = read_kyt(sys.argv[1])["data_array"]
reached = [v for v in values if v != 0.0]
assert reached and all(abs(v - 70.0) < 1e-3 for v in reached), values
PY
    else
      [ "$rc" -eq 1 ] || fail "$name: exit status $rc, expected 1"
      expect_count "$name.out" "WARNING: The dark current correction was not applied and is turned off" 1
      expect_key DARK_CURRENT_CORRECTION FALSE
      [ $road = com ] || [ ! -e "$name.kyt" ] || fail "$name: a scan was written after the macro ended"
    fi
  done
done

# A dark current read before, still in the memory, is never subtracted in
# place of one that cannot be read: the command stream reads a good dark
# current (the image becomes 70), then the image again with a dark current
# file that is not there, and writes the scan of the data as they were
# (100), with the correction turned off and said so once.
name=scan_earlier_dark_com
export HOME="$WORK/home.$name"
mkdir -p "$HOME"
printf '%b\n' "$PD\nINPUT\nimg.kyt\nDARK CURRENT\nYES\nDC FILE\ndark.kyt\nO.K.\nINPUT\nimg.kyt\nDC FILE\nmissing_dark.kyt\nO.K.\nINTEGRATE\nO.K.\nPOLARISATION\nNO\nGEOMETRY COR.\nNO\nO.K.\nOUTPUT\nKYTRO FORMAT\nNO\n$name.kyt\n$LEAVE" > "$name.in"
run_kytro "$name" 60 -dim64x64 -com
[ "$rc" -eq 1 ] || fail "$name: exit status $rc, expected 1"
expect_count "$name.out" "WARNING: The dark current correction was not applied and is turned off" 1
expect_key DARK_CURRENT_CORRECTION FALSE
PYTHONPATH="$EXAMPLES" python3 - "$name.kyt" <<'PY' || fail "$name: the scan is not of the data as they were"
import sys
from kyt_file import read_kyt
nx, ny, values = read_kyt(sys.argv[1])["data_array"]
reached = [v for v in values if v != 0.0]
assert reached and all(abs(v - 100.0) < 1e-3 for v in reached), values
PY

# A start-up macro that cannot be opened: one line names it, and the run
# does not start (exit status 2): no line of standard input is read as a
# command, under the command stream or not.
for road in key com; do
  name="startup_missing_$road"
  export HOME="$WORK/home.$name"
  mkdir -p "$HOME"
  printf 'CREATE DATA\n8\n8\nSTATISTICS\nEXIT\nYES\n' > "$name.in"
  if [ $road = com ]; then
    run_kytro "$name" 60 -nogr -dim8x8 -macmissing.mac -com
  else
    run_kytro "$name" 60 -nogr -dim8x8 -macmissing.mac
  fi
  [ "$rc" -eq 2 ] || fail "$name: exit status $rc, expected 2"
  expect_count "$name.out" "WARNING: Error in opening file: missing.mac: No such file or directory" 1
  expect_no_text "$name.out" "Statistics of the Region"
  expect_no_text "$name.out" "CREATE DATA"
done

# A failure said in more than one line says them all once, before the line
# of the played macro's end: the window's INPUT of a file its reader names
# (its reason, then the window's problem line) or of a folder, a dark
# current file that cannot be read (the file named, then the correction
# turned off, also for an empty file in the format of the last input, whose
# reader ends the macro itself); TILT or INTEGRATE on 1-D data is refused
# before anything is drawn, its warning before the end line.
cp notes.txt words.tif
mkdir folder.tif
: > empty.tif
# name | the macro's lines before it leaves | the lines said, each once and
# before the end line (| between them)
ORDER=(
  input_words "$PD\nINPUT\nwords.tif\nO.K." 'WARNING: The file words.tif could not be read: it is not a TIFF file: it does not begin with "II" or "MM" and the number 42|WARNING: PROBLEM INPUTTING DATA FROM FILE: words.tif'
  input_folder "$PD\nINPUT\nfolder.tif\nO.K." 'WARNING: Error in opening file: folder.tif: Is a directory|WARNING: PROBLEM INPUTTING DATA FROM FILE: folder.tif'
  dark_missing "$PD\nINPUT\nimg.kyt\nDARK CURRENT\nYES\nDC FILE\nmissing_dark.kyt\nO.K." 'WARNING: Error in opening file: missing_dark.kyt: No such file or directory|WARNING: The dark current correction was not applied and is turned off'
  dark_empty_tif "$PD\nINPUT\ngood.tif\nO.K.\nO.K.\nCORRECTION\nDARK CURRENT\nYES\nDC FILE\nempty.tif\nO.K." 'WARNING: The file empty.tif could not be read: the file is empty|WARNING: The dark current correction was not applied and is turned off'
  tilt_1d "$PD\nINPUT\nrow.kyt\nO.K.\nTILT\nCANCEL" 'WARNING: 2-D DATA NEEDED, BUT THE DATA ARE 1-D'
  integrate_1d "$PD\nINPUT\nrow.kyt\nO.K.\nINTEGRATE\nCANCEL" 'WARNING: 2-D DATA NEEDED, BUT THE DATA ARE 1-D'
)
for ((i = 0; i < ${#ORDER[@]}; i += 3)); do
  name="order_${ORDER[i]}"
  export HOME="$WORK/home.$name"
  mkdir -p "$HOME"
  printf '%b\n' "${ORDER[i + 1]}\nfulL\n$LEAVE" > "$name.mac"
  IFS='|' read -r -a said <<< "${ORDER[i + 2]}"
  play_refused_macro "$name.mac" "$name.out" "${said[0]}"
  for line in "${said[@]:1}"; do
    expect_count "$name.out" "$line" 1
    [ "$(grep -nF -- "$line" "$name.out" | head -n 1 | cut -d: -f1)" -lt \
      "$(grep -n '^ERROR:' "$name.out" | head -n 1 | cut -d: -f1)" ] ||
      fail "$name: \"$line\" does not come before the macro's end line"
  done
  expect_no_text "$name.out" ':fulL'
done

echo "$((${#ALL[@]} / 6 * 2 + 7 + ${#ORDER[@]} / 3)) runs"
# UNREADABLE_FILES_KEEP=folder keeps the runs' input and output for a look.
keep_runs "${UNREADABLE_FILES_KEEP:-}"
finish
