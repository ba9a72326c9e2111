# The keyboard example: examples/double.sh inputs the example image,
# stores it, adds the memory and outputs the result in the program's own
# format; the output read back is twice the input, with its title and size.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"

# A work folder given relative to where the job is started.
bash "$EXAMPLES/double.sh" "$KYTRO" job > out 2>&1 || fail "double.sh failed"
if grep -Fq "WARNING: Not yet implemented" out; then
  echo "The file formats are not part of the build: example skipped"
  exit 77
fi
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
[ -f "$WORK/job/doubled.kyt" ] || fail "no output file"
python3 - "$EXAMPLES" "$WORK/job/example.kyt" "$WORK/job/doubled.kyt" <<'PY' || fail "output is not twice the input"
import sys
sys.path.insert(0, sys.argv[1])
from kyt_file import read_kyt
before, after = read_kyt(sys.argv[2]), read_kyt(sys.argv[3])
nx, ny, values = before["data_array"]
anx, any_, doubled = after["data_array"]
assert (anx, any_) == (nx, ny) == (24, 16), (anx, any_)
assert after["title"] == before["title"] == "Example: peak on a slope", after["title"]
assert all(d == 2.0 * v for v, d in zip(values, doubled)), "values"
assert after["x_axis"][2] == before["x_axis"][2]
PY
finish
