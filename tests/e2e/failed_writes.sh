# Failed output from the keyboard: under a file-size limit (a full disk
# alike) every writer of the output menu leaves the old file as it was and
# no temporary file beside it, says that it failed, and the run ends with
# exit status 1; the same run without the limit replaces the file and ends
# with 0.  An output into a missing folder and a log the disk does not take
# fail alike.  Each run goes on after the failure: the command that follows
# it still runs (the status question takes no command of the script for its
# answer), and the run ends through EXIT.
. "$(dirname "$0")/e2e_lib.sh"

DATA='CREATE DATA\n128\n128\nCADD\n5\n'
BYE='EXIT\nYES\n'
# format | file | the answers after the format, {} standing for the file |
# a line of the report of the failure
CASES=(
  "KYTRO STANDARD FORMAT" old.kyt '{}\n' "Write to output file failed"
  "TIFF INTEGERS" old.tif '{}\n2 BYTE UNSIGNED INTEGERS\n\n\n' "WARNING: Error in writing file"
  "BINARY (UNFORMATTED)" old.bin '{}\n\n\n\n\n\n' "ERROR: Failed to output"
  "4-BYTE INTEGERS" old.i4 '{}\n\n\n\n\n\n' "ERROR: Failed to output"
  "DENZO MAR FORMAT" old.cor '{}\n\n\n\n\n' "ERROR: Failed to output the DENZO file"
  '"TAVRO" FORMAT' old.tdf '{}\n' "WARNING: Error in writing file d/old.tdf: File too large"
  "COMPRESSED DIFFRACTION DATA" old.cdd '{}\n' "WARNING: Error in writing file"
  "CURVINO" old.cvn '{}\nYES\n1\n' "Write to output file failed"
  "GSAS" old.gsas '{}\nYES\n1\n' "WARNING: Error during file output"
  "PowderCIF" old.cif '{}\nYES\n1\n' "Write to output file failed"
  "3CAM" old.3cam '{}\nYES\n1\n' "Write to output file failed"
  "MCA FORMAT" old.mca '{}\n\n' "ERROR: Failed to output ASCII text to an output file."
  "SPREAD SHEET" old.spr 'YES\n{}\n' "ERROR: Failed to output ASCII text to an output file."
  "BSL FORMAT" A01000.BSL '{}\n' "WARNING: Error writing image file d/A01001.BSL"
  "HUFFMAN" old.huf '{}\n\n\n' "WARNING: Problem closing file"
)

# run LIMIT INPUT: kytro on INPUT with graphics off, its files limited to
# LIMIT blocks of 1 kB (none for ""); its output (through a pipe, so beyond
# the limit) in "out", its exit status in $rc.
run() {
  printf '%b' "$2" > in
  if [ -n "$1" ]; then
    (ulimit -f "$1" && exec "$KYTRO" -nogr -com -dim128x128 < in 2>&1) | cat > out
    rc=${PIPESTATUS[0]}
  else
    "$KYTRO" -nogr -com -dim128x128 < in > out 2>&1
    rc=$?
  fi
}

old=$(head -c 3000 /dev/zero | tr '\0' o)
for ((i = 0; i < ${#CASES[@]}; i += 4)); do
  format="${CASES[i]}" file="d/${CASES[i + 1]}" answers="${CASES[i + 2]}" report="${CASES[i + 3]}"
  rm -rf d && mkdir d
  printf '%s' "$old" > "$file"
  # BSL: the data file named by the header is kept too.
  [ "$format" = "BSL FORMAT" ] && printf 'values' > d/A01001.BSL
  input="${DATA}OUTPUT DATA\n$format\n${answers//\{\}/$file}STATISTICS\n$BYE"
  run 1 "$input"
  [ "$rc" -eq 1 ] || fail "$format: exit status $rc after a failed write, expected 1"
  grep -Fq "INFO: Statistics of the Region of Interest (ROI):" out ||
    fail "$format: the command after the failed write did not run"
  grep -Fxq "INFO: BYE: KYTRO V12.043 exited by user command" out ||
    fail "$format: the run did not end through EXIT"
  printf '%s' "$old" | cmp -s - "$file" || fail "$format: the old file was changed"
  left=$(ls -A d | grep -v -x -e "${file#d/}" -e A01001.BSL)
  [ -z "$left" ] || fail "$format: left $left"
  [ "$format" = "BSL FORMAT" ] && { [ "$(cat d/A01001.BSL)" = values ] || fail "BSL data file changed"; }
  grep -Fq -- "$report" out || { fail "$format: no \"$report\" in the output"; cp out "$format.out"; }
  run "" "$input"
  [ "$rc" -eq 0 ] || fail "$format: exit status $rc after a write in order, expected 0"
  printf '%s' "$old" | cmp -s - "$file" && fail "$format: the old file was not replaced"
  [ -z "$(ls -A d | grep kytro-)" ] || fail "$format: a temporary file was left"
done

# An output into a folder that does not exist: the writer's answers end
# there, and the next line is a command again.
for format in "KYTRO STANDARD FORMAT" 3CAM; do
  run "" "${DATA}OUTPUT DATA\n$format\nnofolder/x\nSTATISTICS\n$BYE"
  [ "$rc" -eq 1 ] || fail "$format: exit status $rc after an output into a missing folder, expected 1"
  expect_text out "WARNING: Error in opening file"
  expect_text out "INFO: Statistics of the Region of Interest (ROI):"
done

# A log the disk does not take: one warning, and the run reports it.
run 1 "OPEN LOG\nrun.log\n${DATA}$(printf 'STATISTICS\\n%.0s' $(seq 20))$BYE"
[ "$rc" -eq 1 ] || fail "exit status $rc after a failed log, expected 1"
expect_count out "WARNING: The log file run.log could not be written (File too large)" 1
finish
