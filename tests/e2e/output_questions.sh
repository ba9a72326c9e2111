# What the writers ask, at the keyboard and in the window: the window's
# TIFF output asks for the name and the range (a file beside the input is
# replaced only when the user says so; a script's name is taken as given),
# says what it wrote, the window's failures name the file
# with the reason and end the run with exit status 1 (CBF, which writes
# nothing, too), and the record length offered for rows wider than the
# longest record is one the question takes.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"

# At the keyboard: 4-byte integers of rows 4096 wide (16384 bytes) in
# records of the 12000 bytes offered.
kb() {
  printf '%b' "$1" | "$KYTRO" -nogr -com -dim4096x4 > out 2>&1
  rc=$?
}
kb 'CREATE DATA\n4096\n2\nCADD\n7\nOUTPUT DATA\n4-BYTE INTEGERS\nwide.i4\n\n\n\n\n\nSTATISTICS\nEXIT\nYES\n'
[ "$rc" -eq 0 ] || fail "4-byte output of 4096 columns: exit status $rc, expected 0"
expect_text out "RECORD LENGTH (BYTES) (Range: 1 to 12000) [12000]"
expect_text out "INFO: Statistics of the Region of Interest (ROI):"
# 8192 values of 4 bytes over records of 3000 values: three records.
[ "$(stat -c %s wide.i4 2> /dev/null)" = 36000 ] ||
  fail "wide.i4 holds $(stat -c %s wide.i4 2> /dev/null) bytes, expected 36000"
expect_text wide.i4.info "Record length =    12000 (bytes)"

# In the window, under a virtual X server of the test's own.
if ! command -v Xvfb > /dev/null || ! command -v python3 > /dev/null; then
  echo "Xvfb or python3 missing: the window's part skipped"
  finish
fi
start_xvfb
PYTHONPATH="$EXAMPLES" python3 - <<'PY'
from kyt_file import write_kyt
write_kyt("img.kyt", "Image", [[float(x + y) for x in range(32)] for y in range(24)])
PY

# win NAME LINES...: the powder diffraction menu inputs img.kyt, then the
# given lines; the exit status is left in $rc.
win() {
  run_powder_macro "$1" "$WORK/img.kyt" "${@:2}"
}

# TIFF 16 BIT with img.tif beside the input: NO, another name, the range.
printf 'old' > img.tif
win tiff OUTPUT "TIFF 16 BIT" NO "$WORK/other.tif" 0 100
[ "$rc" -eq 0 ] || fail "TIFF in the window: exit status $rc, expected 0"
[ "$(cat img.tif)" = old ] || fail "img.tif was replaced"
[ "$(stat -c %s other.tif 2> /dev/null)" = 2048 ] || fail "other.tif is not the 32 x 24 image"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
expect_text out "INFO: Output in TIFF 16 BIT written to $WORK/other.tif"

# A script's YES to the offered name is its answer: the file of that name
# (another than the input) is replaced without a question, and the output
# says what it wrote.
printf 'old' > img.tif
win scripted OUTPUT "TIFF 16 BIT" YES 0 100
[ "$rc" -eq 0 ] || fail "TIFF over img.tif from a script: exit status $rc, expected 0"
[ "$(stat -c %s img.tif 2> /dev/null)" = 2048 ] || fail "img.tif was not replaced"
[ "$(grep -Fc "FILE EXISTS: REPLACE" out)" -eq 0 ] || fail "a script was asked about img.tif"
expect_text out "INFO: Output in TIFF 16 BIT written to img.tif"

# Failed writes in the window: a folder as the name, a loop of links.
mkdir folder.bin folder.cor
ln -s loop.tif loop.tif
CASES=(
  "BINARY" folder.bin "Is a directory" "FILE NAME|$WORK/folder.bin|O.K."
  "DENZO MAR" folder.cor "Is a directory" "FILE NAME|$WORK/folder.cor|RECORD LEN.|200|O.K."
  "TIFF 8 BIT" loop.tif "Too many levels of symbolic links" "NO|$WORK/loop.tif||"
)
for ((i = 0; i < ${#CASES[@]}; i += 4)); do
  format="${CASES[i]}" file="${CASES[i + 1]}" reason="${CASES[i + 2]}"
  IFS='|' read -r -a answers <<< "${CASES[i + 3]}|"
  win failed OUTPUT "$format" "${answers[@]}"
  [ "$rc" -eq 1 ] || fail "$format to $file: exit status $rc, expected 1"
  n=$(grep -F -- "$WORK/$file" out | grep -Fc -- "$reason")
  [ "$n" -eq 1 ] || fail "$format to $file: $n lines name the file with \"$reason\""
  # The macro ends at the failure.
  expect_line out "ERROR: A command failed during a macro. Macro automatically terminated."
done
[ -d folder.bin ] && [ -z "$(ls -A folder.bin)" ] || fail "folder.bin was changed"
[ -L loop.tif ] || fail "loop.tif was changed"

# CBF writes nothing: one line, the macro ends there, and the run ends
# with 1.
win cbf OUTPUT CBF
[ "$rc" -eq 1 ] || fail "CBF in the window: exit status $rc, expected 1"
expect_count out "WARNING: NOT PRESENTLY AVAILABLE" 1
expect_line out "ERROR: A command failed during a macro. Macro automatically terminated."
finish
