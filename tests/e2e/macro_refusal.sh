# A refused command inside a start-up macro ends the macro with its frame;
# missing variance arrays only warn and the macro goes on.  "+data" defines
# the data from the start.
. "$(dirname "$0")/e2e_lib.sh"

printf 'VARIANCES DEFINITION\nADD\nFILTER\n' > job.mac
printf 'EXIT\nYES\n' | "$KYTRO" -nogr +data -macjob.mac > out 2>&1
[ $? -eq 0 ] || fail "exit code"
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
