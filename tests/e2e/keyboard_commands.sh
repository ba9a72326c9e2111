# The keyboard commands on the data, the memory and the internal memories,
# the dialogue commands, macros and sequences: one table of scripts, each
# run on standard input with graphics off, then the checks of each.  Scripts
# that play macros use the console road ("-dim"), since "-com" takes every
# line from the stream.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
command -v python3 >/dev/null || { echo "python3 is needed to make the fixtures"; exit 77; }

python3 - "$EXAMPLES" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from kyt_file import write_kyt

def image(nx, ny, f):
    return [[f(x, y) for x in range(1, nx + 1)] for y in range(1, ny + 1)]

write_kyt("img.kyt", "Round trip", image(30, 30, lambda x, y: 100.0 * y + x), "Two theta",
          "Azimuth", "Counts", (7.5e-5, 5.0e-5), [3.0 + 0.25 * i for i in range(30)],
          [2.0 * j - 1.0 for j in range(30)])
write_kyt("small.kyt", "Small", image(10, 10, lambda x, y: 10000.0 + 10 * y + x))
write_kyt("two.kyt", "Two", image(30, 30, lambda x, y: 2.0), variances=image(30, 30, lambda x, y: 1.0))
write_kyt("three.kyt", "Three", image(30, 30, lambda x, y: 3.0),
          variances=image(30, 30, lambda x, y: 4.0))
write_kyt("b50.kyt", "Block", image(50, 50, lambda x, y: 1.0))
write_kyt("d55.kyt", "Target", image(55, 100, lambda x, y: 0.0))
PY
macro() {  # macro FILE LINE...: a keyboard macro file
  local file=$1
  shift
  { echo '%!*\ BEGINNING OF IO MACRO FILE'; printf '%s\n' "$@"; echo '%!*\ END OF IO MACRO FILE'; } > "$file"
}
macro pause.mac PAUSE FILTER
macro seq.mac "LIST VARIABLES"
macro q.mac QUESTION "INTEGER VALUE" "Enter your number" NO YES 5 NO "Some help" '\\' NUM FILTER

IN='INPUT DATA\nKYTRO STANDARD FORMAT\n'
OUT='OUTPUT DATA\nKYTRO STANDARD FORMAT\n'
BYE='EXIT\nYES\n'
# name | options | standard input
CASES=(
  roundtrip "-nogr -com" "${IN}img.kyt\nSTORE\n${IN}small.kyt\nEXCHANGE\n${OUT}rt.kyt\n$BYE"
  roi "-nogr -com" "${IN}small.kyt\nINTERNAL MEMORY\n\n\n${IN}img.kyt\nINTERNAL MEMORY\n\n\nSTORE\n${IN}b50.kyt\nRECALL\n${OUT}roi.kyt\nADD\nFULL REGION\n${OUT}add.kyt\n$BYE"
  variances "-nogr -com -var" "${IN}three.kyt\nSTORE\n${IN}two.kyt\nMULTIPLY\n${OUT}mul.kyt\nCLEAR DATA\n$BYE"
  dimensions "-nogr -com" "${IN}img.kyt\nDIMENSIONS\n0\n40\n40\n\\\\\\\\\nYES\n${OUT}dims.kyt\n$BYE"
  dialogue "-nogr -com" "EXIT\nNO\nCLOSE LOG\nFILTER\nLIST VARIABLES\nN = 3\nLIST VARIABLES\n$BYE"
  pause "-nogr -dim30x30" "MACRO\npause.mac\nfrom the terminal\n$BYE"
  record "-nogr -dim30x30" "START MACRO\nrec.mac\nLIST VARIABLES\nFILTER\nSTOP MACRO\nMACRO\n\n$BYE"
  unstopped "-nogr -com" "START MACRO\nopen.mac\nFILTER\n$BYE"
  sequence "-nogr -dim30x30" "SEQUENCE\n1\n10\n1\nseq.mac\n1\n#IN\n\n\n\n\n\n\n$BYE"
  countdown "-nogr -dim30x30" "SEQUENCE\n1\n10\n0\n1\n20\n1\nseq.mac\n1\n#DOWN\nINTEGER VALUE\nYES\n-1.0\n21.0\n$BYE"
  question "-nogr -dim30x30" "MACRO\nq.mac\n\\\\\\\\\nLIST VARIABLES\n$BYE"
  styles "-nogr -dim30x30" "SET TITLE STYLE\n\n\n\n\n\n\n$BYE"
  memories "-nogr -com" "${IN}b50.kyt\nINTERNAL MEMORY\n\n\n${IN}d55.kyt\nBLOCK COPY\nNO\n1\n\n\n\n\n10\n10\n${OUT}blk.kyt\n$BYE"
)
printf 'old\n' > open.mac
for ((i = 0; i < ${#CASES[@]}; i += 3)); do
  # shellcheck disable=SC2086
  # The array dimension 0 of DIMENSIONS is refused: it counts against the run.
  want=0
  [ "${CASES[i]}" = dimensions ] && want=1
  # A played macro that a refused command (FILTER) ended fails the run.
  [ "${CASES[i]}" = pause ] && want=1
  rc=0
  printf '%b' "${CASES[i + 2]}" | "$KYTRO" ${CASES[i + 1]} > "${CASES[i]}.out" 2>&1 || rc=$?
  [ "$rc" -eq "$want" ] || fail "${CASES[i]}: exit code $rc, expected $want"
  expect_line "${CASES[i]}.out" "INFO: BYE: KYTRO V12.043 exited by user command"
done

# Reads back the files written and compares them with what they must hold.
python3 - "$EXAMPLES" <<'PY' || fail "files written"
import sys
sys.path.insert(0, sys.argv[1])
from kyt_file import read_kyt
img, small = read_kyt("img.kyt"), read_kyt("small.kyt")

rt = read_kyt("rt.kyt")
for key in ("data_array", "x_axis", "y_axis", "title", "x_axis_label", "y_axis_label",
            "z_axis_label", "x_pixel_size", "y_pixel_size"):
    assert rt[key] == img[key], key

# RECALL brings back the ROI 1..10 that STORE kept, so only it is written.
assert read_kyt("roi.kyt")["data_array"] == small["data_array"]
# STORE took the whole data; ADD changed the ROI only.
nx, ny, added = read_kyt("add.kyt")["data_array"]
assert (nx, ny) == (30, 30)
for y in range(1, 31):
    for x in range(1, 31):
        v = added[(y - 1) * 30 + x - 1]
        want = 2 * (10000.0 + 10 * y + x) if x <= 10 and y <= 10 else 100.0 * y + x
        assert v == want, (x, y, v, want)

mul = read_kyt("mul.kyt")
assert set(mul["data_array"][2]) == {6.0}, "product"
assert set(mul["variances_array"][2]) == {3.0 * 3.0 * 1.0 + 2.0 * 2.0 * 4.0}, "variance"

assert read_kyt("dims.kyt")["data_array"] == img["data_array"]
assert set(read_kyt("blk.kyt")["data_array"][2]) == {0.0}
PY

# With graphics off the style questions offer the settings' defaults, which
# they accept: RETURN takes each.
expect_text styles.out "OUTPUT TITLE [YES]:"
expect_text styles.out "TITLE FONT INDICE (Range: 1 to 2) [1]:"
expect_no_text styles.out "Enter a valid integer within given range"

expect_text variances.out "Main menu: ENTER COMMAND [SYMMETRIC FUNCTION]:"
expect_line dimensions.out 'WARNING: Value "0" refused for ARRAY X DIMENSION (Range: 1 to 100000): the question is asked again'
expect_count dimensions.out "ARRAY X DIMENSION (Range: 1 to 100000) [" 2
expect_line dimensions.out "Must be within specified bounds"
expect_text dimensions.out "CREATE MEMORY [YES]:"
expect_no_text dimensions.out "CREATE VARIANCE ARRAYS"

expect_text dialogue.out "CONFIRM EXIT [NO]:NO"
expect_text dialogue.out "Main menu: ENTER COMMAND [INPUT DATA]:CLOSE LOG"
expect_line dialogue.out "WARNING: Log file is not open"
expect_text dialogue.out "Main menu: ENTER COMMAND [OPEN LOG]:FILTER"
expect_line dialogue.out "WARNING: Not yet implemented"
expect_line dialogue.out "INFO: No program variables are presently defined"
expect_line dialogue.out "      N i = 3"

expect_text pause.out "WAIT: Enter <RETURN> to continue: "
expect_line pause.out "WARNING: Not yet implemented"  # the macro's next line
expect_no_text pause.out "from the terminal"
expect_count pause.out "Macro automatically terminated" 1

expect_text record.out "FILE NAME [rec.mac]:"
# The refused FILTER is left out of the recording: played back, the macro
# runs to its end.
expect_count record.out "WARNING: Not yet implemented" 1
expect_count record.out "INFO: No program variables are presently defined" 2
expect_no_text record.out "Macro automatically terminated"

# A recording not stopped before EXIT keeps what it recorded, the answers to
# EXIT included (the refused FILTER left out), in place of the old file of
# the name.
printf '%s\n' '%!*\ BEGINNING OF IO MACRO FILE' '%!*\' '%!*\ This is a comment line' '%!*\' \
  EXIT YES | cmp -s - open.mac || fail "the recording ended by EXIT holds: $(cat open.mac)"

expect_count sequence.out "INFO: Sequence counter value = " 10
for n in 1 7 10; do
  expect_line sequence.out "INFO: Sequence counter value = $(printf '%8d' $n)"
  expect_line sequence.out "      ##COUNT i = $n"
done
expect_line sequence.out "      #IN s(12) = lys1_007.pmi"
expect_line sequence.out "      #IN s(12) = lys1_010.pmi"
expect_line sequence.out "INFO: *** END OF SEQUENCE ***"
expect_text sequence.out "Main menu: ENTER COMMAND [EXIT]:"

expect_text countdown.out "WARNING: The entered values do not define a valid finite loop, please"
expect_count countdown.out "INFO: Sequence counter value = " 20
expect_line countdown.out "      #DOWN i = 20"
expect_line countdown.out "      #DOWN i = 1"
expect_no_text countdown.out "      #DOWN i = 0"
expect_no_text countdown.out "      #DOWN i = 21"

expect_text question.out "INTERACTIVE INPUT REQUIRED FOR THE MACRO"
expect_line question.out "NOTE: Macro terminated by user request."
expect_line question.out "      NUM i = 5"
expect_no_text question.out "Not yet implemented"

expect_text memories.out "[YES]:"
expect_text memories.out "INTERNAL STORE NUMBER (Range: 1 to 1) [1]:"
expect_line memories.out "WARNING: The block extends beyond the end of the current data array"
finish
