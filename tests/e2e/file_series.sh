# FILE SERIES played into the graphical menus under a virtual X server of
# the test's own: INTEGRATE over a_001..a_003.kyt (constant images of 10,
# 20 and 30, written by a script of ours) makes three rows, each its
# image's constant in every bin reached, titled "a_001.kyt to a_003.kyt"
# with the Y label "Scan Number"; each scan is also saved beside its image
# (a script's refused extension ends the command, as the sequences' does:
# the script gives "int"); AVERAGE of
# b_001 and b_003 (b_002 missing) names b_002 with the reason, counts two
# images and fails the run (exit status 1).  Saved in
# the program's own format, whose writer would make the images' names of
# its own, each scan goes to the file announced and no image is replaced.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
if ! command -v Xvfb > /dev/null || ! command -v python3 > /dev/null; then
  echo "Xvfb or python3 missing: skipped"
  exit 77
fi
start_xvfb

PYTHONPATH="$EXAMPLES" python3 - <<'PY'
from kyt_file import write_kyt
for k in (1, 2, 3):
    write_kyt("a_%03d.kyt" % k, "Image %d" % k, [[10.0 * k] * 32 for _ in range(24)])
for k in (1, 3):
    write_kyt("b_%03d.kyt" % k, "Image %d" % k, [[10.0 * k] * 32 for _ in range(24)])
PY
cat > series.mac <<MAC
%!*\ BEGINNING OF IO MACRO FILE
FILE SERIES
INTEGRATE
$WORK/a_001.kyt
YES
$WORK/a_003.kyt
1
O.K.
EXIT
O.K.
POLARISATION
NO
GEOMETRY COR.
NO
SCAN BINS
10
O.K.
YES
SPREAD SHEET
int
OUTPUT
KYTRO FORMAT
NO
$WORK/rows.kyt
EXIT
EXIT KYTRO
YES
%!*\ END OF IO MACRO FILE
MAC
cat > average.mac <<MAC
%!*\ BEGINNING OF IO MACRO FILE
FILE SERIES
AVERAGE
$WORK/b_001.kyt
YES
$WORK/b_003.kyt
1
EXIT
EXIT KYTRO
YES
%!*\ END OF IO MACRO FILE
MAC
{
  echo "DATABASE DEFAULT VALUES FILE"
  echo "!!! DO NOT ALTER YOURSELF !!!"
  printf 'X_BEAM_CENTRE\n16.0\nY_BEAM_CENTRE\n12.0\nWAVELENGTH\n1.0E-10\n'
} > "$HOME/.kytro.def"
timeout 300 "$KYTRO" -dim64x64 -macseries.mac < /dev/null > out 2>&1 || fail "kytro failed"
expect_text out "INFO: Saving 1-D scan to file:"
timeout 300 "$KYTRO" -dim64x64 -macaverage.mac < /dev/null > out_average 2>&1
rc=$?
# The image left out is named once, with the reason, and counted: the run fails.
[ "$rc" -eq 1 ] || fail "kytro ended with $rc averaging a series with a missing image"
expect_count out_average "b_002.kyt" 1
expect_line out_average "WARNING: File not input: $WORK/b_002.kyt: No such file or directory"
expect_line out_average "INFO: Number of correctly input images =      2"
expect_text out_average "WARNING: Images of the series not input: 1 of 3"
for k in 1 2 3; do
  [ -f "a_00$k.int" ] || { ls -la >&2; fail "no scan file a_00$k.int"; }
done
PYTHONPATH="$EXAMPLES" python3 - rows.kyt <<'PY' || fail "the rows are not the images' constants"
import sys
from kyt_file import read_kyt
r = read_kyt(sys.argv[1])
nx, ny, values = r["data_array"]
assert (nx, ny) == (10, 3), (nx, ny)
assert r["title"] == "a_001.kyt to a_003.kyt", r["title"]
assert r["y_axis_label"] == "Scan Number", r["y_axis_label"]
for row in range(3):
    bins = values[row * nx:(row + 1) * nx]
    filled = [v for v in bins if v != 0.0]
    assert len(filled) >= nx // 2, bins
    assert all(abs(v - 10.0 * (row + 1)) < 1e-3 for v in filled), bins
PY
# The scans in KYTRO FORMAT with the extension "int": each in the file
# announced, the images byte for byte as they were.
rm -f a_00?.int
sum_before=$(md5sum a_00?.kyt)
sed -e 's/^SPREAD SHEET$/KYTRO FORMAT/' -e '/^OUTPUT$/,/rows\.kyt$/d' series.mac > kyt_series.mac
timeout 300 "$KYTRO" -dim64x64 -mackyt_series.mac < /dev/null > out_kyt 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "kytro ended with $rc saving scans in KYTRO FORMAT"
[ "$(md5sum a_00?.kyt)" = "$sum_before" ] || fail "an image of the series was written over"
for k in 1 2 3; do
  expect_line out_kyt "$WORK/a_00$k.int"
  head -c 10 "a_00$k.int" | grep -q '^\\\$FFF_STA' || fail "a_00$k.int is no KYTRO file"
done
expect_text out_kyt "INFO: Output in KYTRO FORMAT written to $WORK/a_001.int"
# A scan's file that is an image of the series under another name (here a
# link) is refused as the image itself is, before it is announced.
rm -f a_00?.int
ln -s a_001.kyt a_001.int
timeout 300 "$KYTRO" -dim64x64 -mackyt_series.mac < /dev/null > out_link 2>&1
rc=$?
# The scan left out is counted: the run fails.
[ "$rc" -eq 1 ] || fail "kytro ended with $rc saving scans beside a link to an image"
[ "$(md5sum a_00?.kyt)" = "$sum_before" ] || fail "an image of the series was written over"
expect_text out_link "WARNING: The scan is not saved: its file would replace an input file: $WORK/a_001.int"
expect_text out_link "WARNING: Scans not saved: 1 of 3"
if grep -q "is an input file being processed" out_link; then
  fail "the scan's file was announced as saved before it was refused"
fi
for k in 2 3; do
  head -c 10 "a_00$k.int" | grep -q '^\\\$FFF_STA' || fail "a_00$k.int is no KYTRO file"
done
finish
