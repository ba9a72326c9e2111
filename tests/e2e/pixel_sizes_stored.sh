# The stored geometry owns the detector's pixel sizes, from run to run, with
# graphics off.  A first run stores a geometry on 172-micron pixels, reads a
# file of the program's own format that carries 100 microns (its data's:
# one NOTE) and ends.  A second run, in the same HOME, reads a TIFF file of
# the calibrated detector (no sizes in the file) and integrates it: the
# ring lies where 172-micron pixels put it, and a scan read back says
# nothing and changes nothing.  A third run, whose defaults file holds no
# pixel size, says so once and keeps 100 microns.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
E2E="$(cd "$(dirname "$0")" && pwd)"
command -v python3 >/dev/null || { echo "python3 is needed to make the fixtures"; exit 77; }

# The TIFF: 200 x 200 16-bit values, a ring of radius 60 pixels about the
# pixel coordinates (100, 100) over a background of 10; the file of the
# program's own format: 8 x 8, 100-micron pixels.
python3 - "$EXAMPLES" "$E2E" <<'PY'
import math, sys
sys.path[:0] = sys.argv[1:3]
from kyt_file import write_kyt
from grey_tiff import write_grey16
def ring(i, j):
    r = math.hypot(i + 0.5 - 100.0, j + 0.5 - 100.0)
    return int(10 + 1000 * math.exp(-0.5 * ((r - 60.0) / 1.5) ** 2))
write_grey16('ring.tif', 200, 200, ring)
write_kyt('own.kyt', 'Own sizes', [[5.0] * 8 for _ in range(8)], pixel_size=(1.0e-4, 1.0e-4))
PY

# The TIFF read whole: its re-binning and region questions as offered.
TIFF='INPUT DATA\nTIFF\nring.tif\n\n\n\n\n\n\n'
# The geometry typed: beam centre (100, 100) at the KEYBOARD choice, 1
# Angstrom, 100 mm, 172-micron pixels, no tilt or rotation.
GEOMETRY='GEOMETRY (EXPERIMENT)\nKEYBOARD\n100\n100\n1.0\n100\n172\n172\n0\n0\n0\n'
BYE='EXIT\nYES\n'

# The first run: the geometry stored, then the file of 100-micron pixels.
printf '%b' "${TIFF}${GEOMETRY}INPUT DATA\nKYTRO STANDARD FORMAT\nown.kyt\n${BYE}" > first.in
run_kytro first 60 -nogr -dim200x200
[ "$rc" = 0 ] || fail "first run: exit status $rc"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
expect_count out "NOTE: The file's pixel sizes, X = 100.000 microns, Y = 100.000 microns, are its data's; the stored geometry keeps its own, X = 172.000 microns, Y = 172.000 microns" 1
expect_key X_PIXEL_SIZE 1.720000E-04
expect_key Y_PIXEL_SIZE 1.720000E-04

# The second run: the TIFF integrated by FIT / POWDER DIFFRACTION on the
# stored geometry (no change asked for, no corrections, the default step),
# the scan written, then read back.
POWDER='FIT\nPOWDER DIFFRACTION\nNO\nNO\nNONE\nYES\n\nNO\nNO\nEXIT\n'
OUT='EXCHANGE\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nscan.kyt\n'
printf '%b' "${TIFF}${POWDER}${OUT}INPUT DATA\nKYTRO STANDARD FORMAT\nscan.kyt\n${BYE}" > second.in
run_kytro second 60 -nogr -dim200x200
[ "$rc" = 0 ] || fail "second run: exit status $rc"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
expect_line out "INFO: The current pixel sizes (microns) =    172.000   172.000"
expect_no_text out "pixel sizes of"
expect_no_text out "NOTE: The file's pixel sizes"
expect_key X_PIXEL_SIZE 1.720000E-04
expect_key Y_PIXEL_SIZE 1.720000E-04
# The ring's 2-theta on 172-micron pixels at 100 mm (on 100 microns it
# would lie at 3.43 degrees).
python3 - "$EXAMPLES" <<'PY' || fail "the ring is not where 172-micron pixels put it"
import math, sys
sys.path.insert(0, sys.argv[1])
from kyt_file import read_kyt
scan = read_kyt("scan.kyt")
nx, ny, values = scan["data_array"]
axis = scan["x_axis"][2]
assert ny == 1, ny
peak = max(range(nx), key=lambda k: values[k])
want = math.degrees(math.atan(60 * 172e-6 / 0.1))
step = axis[1] - axis[0]
assert abs(axis[peak] - want) <= step, (axis[peak], want, step)
PY

# The third run: a defaults file whose pixel sizes are none.
sed -i '/^X_PIXEL_SIZE$/{n;s/.*/0.0/}' "$HOME/.kytro.def"
printf '%b' "$BYE" > third.in
run_kytro third 60 -nogr -dim200x200
[ "$rc" = 0 ] || fail "third run: exit status $rc"
expect_count out "WARNING: The defaults file's X_PIXEL_SIZE, \"0.0\", is no pixel size (1 to 10000 microns): 100.000 microns kept instead" 1
expect_count out "pixel size" 1
expect_key X_PIXEL_SIZE 1.000000E-04
expect_key Y_PIXEL_SIZE 1.720000E-04
finish
