# A refused command inside a start-up macro ends the macro with its frame,
# and a macro that did not run to its end fails the run (exit status 1),
# though the commands typed after it run; missing variance arrays only warn
# and the macro goes on.  "+data" defines the data from the start.
. "$(dirname "$0")/e2e_lib.sh"

printf 'VARIANCES DEFINITION\nADD\nFILTER\n' > job.mac
printf 'EXIT\nYES\n' | "$KYTRO" -nogr +data -macjob.mac > out 2>&1
[ $? -eq 1 ] || fail "exit code"
expect_line out "Before calls to KYT_AXES"
expect_line out "After calls to KYT_AXES"
expect_line out "WARNING: No variance arrays exist at the moment, you must \"EXIT\" and"
expect_line out "         restart with error arrays  defined"
expect_line out "WARNING: No data is stored in the memory at present, you must use \"STORE\""
expect_count out "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING" 2
expect_line out "ERROR: Bad \"WARNING: occured during a macro. Macro automatically terminated."
expect_no_text out "FILTER"
expect_text out "Main menu: ENTER COMMAND [STORE]:"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"

# A keyboard sub-menu's command refused for want of the graphics window
# (-nogr) only warns, as such a command at the main menu does: under the
# command stream it is not counted (exit status 0) and the sub-menu reads
# the next line as its command; a start-up macro ends there, the rest of it
# never runs, and, not having run to its end, it fails the run.
OFF='WARNING: Graphics system is turned off. You must "EXIT" and restart KYTRO'
# the sub-menu and its leaving lines (none for the main menu) | the refused
# command (and its answers) | the warning.  SURFACE INTERPOLATION at the
# main menu refuses inside the command, where its points would be clicked:
# a macro's next lines would be the clicks.
FIT='FIT|EXIT'
CAL='CALIBRATION|EXIT\nNO'
MAIN='|'
GRAPHICS=(
  "$FIT" 'DEFINE MASK' "$OFF"
  "$FIT" 'DISPLAY MASK' "$OFF"
  "$FIT" 'CAKE' "$OFF"
  "$FIT" 'SILICON CALIBRATION' "$OFF"
  "$FIT" 'TILT/BEAM CENTRE' "$OFF"
  "$FIT" 'INPUT PARAMETERS\nGRAPHICALLY' "$OFF"
  "$CAL" 'FIND PEAKS' 'WARNING: "FIND PEAKS" needs the graphics window (the first peaks are'
  "$MAIN" 'SURFACE INTERPOLATION' 'WARNING: The points of the surface are clicked in the graphics window,'
)
# The non-empty arguments, one a line (as printf's %b reads them).
lines_of() {
  local out="" part
  for part; do [ -n "$part" ] && out+="${out:+\n}$part"; done
  printf '%s' "$out"
}
for ((i = 0; i < ${#GRAPHICS[@]}; i += 3)); do
  menu="${GRAPHICS[i]%%|*}" leave="${GRAPHICS[i]#*|}"
  lines=$(lines_of "$menu" "${GRAPHICS[i + 1]}" "$leave" "LIST VARIABLES")
  what="${menu:-main menu} ${GRAPHICS[i + 1]}"
  printf '%b\nEXIT\nYES\n' "$lines" | "$KYTRO" -nogr +data -dim64x64 -com > out 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$what (com): exit status $rc, expected 0"
  expect_count out "${GRAPHICS[i + 2]}" 1
  expect_text out "INFO: No program variables are presently defined"
  expect_no_text out 'STATUS:'
  printf '%b\n' "$lines" > graphics.mac
  # The macro ends in the sub-menu, whose leaving lines are then typed.
  printf '%b\n' "$(lines_of "$leave" EXIT YES)" |
    "$KYTRO" -nogr +data -dim64x64 -macgraphics.mac > out 2>&1
  rc=$?
  [ $rc -eq 1 ] || fail "$what (mac): exit status $rc, expected 1"
  expect_count out "${GRAPHICS[i + 2]}" 1
  expect_text out "Macro automatically terminated"
  expect_no_text out "INFO: No program variables are presently defined"
  expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
done

# The data defined by "+data" hold zeros over the whole arrays, with the
# default axes, as the output of the arrays shows.
printf 'OUTPUT DATA\nKYTRO STANDARD FORMAT\nzero.kyt\nEXIT\nYES\n' |
  "$KYTRO" -nogr -com +data -dim8x6 > out 2>&1
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
python3 - "$EXAMPLES" zero.kyt <<'PY' || fail "data of +data"
import sys
sys.path.insert(0, sys.argv[1])
from kyt_file import read_kyt
items = read_kyt(sys.argv[2])
assert items["data_array"] == (8, 6, [0.0] * 48), items["data_array"]
assert items["x_axis"] == (8, 1, [i + 0.5 for i in range(8)]), items["x_axis"]
PY
finish
