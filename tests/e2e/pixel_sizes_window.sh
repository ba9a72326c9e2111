# The detector's pixel sizes follow the calibrated geometry, under a
# virtual X server of the test's own.  An image of a silicon 111 ring on
# pixels of 75 x 150 microns, in a TIFF file (which carries no pixel
# sizes): the powder diffraction menu's CALIBRANT refines the geometry on
# the sizes typed into its form, and INTEGRATE makes the scan.  Reading the
# image again, as a user reads the sample after the calibrant, and
# integrating with the forms as offered gives the same scan, bin for bin;
# so does a new run, which starts from the stored geometry.
. "$(dirname "$0")/e2e_lib.sh"
start_xvfb

# The image: 600 x 400 16-bit grey values, the beam at pixel coordinates
# (300, 200), 60 mm from the sample, 0.91066 Angstrom, untilted; silicon's
# rings, each of 0.15 degree 2-theta spread, weaker outwards, over a
# background of 10.
E2E="$(cd "$(dirname "$0")" && pwd)"
python3 - "$E2E" <<'PY'
import math, sys
sys.path.insert(0, sys.argv[1])
from grey_tiff import write_grey16
W, H, PX, PY, D = 600, 400, 75e-6, 150e-6, 0.060
d_spacings = [3.1355, 1.9201, 1.6375, 1.3577, 1.2459, 1.1086, 1.0452]
rings = [(2.0 * math.asin(0.91066 / (2.0 * d)), 1000.0 * 0.6 ** k)
         for k, d in enumerate(d_spacings)]
sigma = math.radians(0.15)
def value(i, j):
    t = math.atan(math.hypot((i + 0.5 - 300.0) * PX, (j + 0.5 - 200.0) * PY) / D)
    return int(10 + sum(h * math.exp(-0.5 * ((t - c) / sigma) ** 2) for c, h in rings))
write_grey16('ring.tif', W, H, value)
PY

PD='POWDER DIFFRACTION (2-D)'
# INPUT of the image (its region form and the correction form as offered),
# and INTEGRATE with both forms as offered into the KYTRO file $1.
input='INPUT\nring.tif\nO.K.\nO.K.'
integrate() { printf '%s' "INTEGRATE\nO.K.\nO.K.\nOUTPUT\nKYTRO FORMAT\nNO\n$1"; }
# The scan of the KYTRO file $1: its data and axes, from the data array's
# item on (the pixel sizes and Z label before it are those the memory's
# descriptor held before the scan came in, which differ from run to run).
scan() { tail -c +"$(grep -abo 'data_array' "$1" | head -n 1 | cut -d: -f1)" "$1"; }
# The ring's radius is 240 pixels along X and 120 along Y: five clicks on it.
calibrant="CALIBRANT\nSILICON\nDISTANCE\n60.0\nWAVELENGTH\n0.91066\nX-PIXEL SIZE\n75.0"
calibrant="$calibrant\nY-PIXEL SIZE\n150.0\nREFINE TILT\nNO\nREFINE WAVELENGTH\nNO\nO.K."
calibrant="$calibrant\n5\n540.0\n200.0\n300.0\n320.0\n60.0\n200.0\n300.0\n80.0\n469.71\n284.85"
leave='EXIT\nEXIT KYTRO\nYES'

# calibrate NAME LINES: a run of its own (its own HOME) that calibrates and
# goes on with LINES; it must end well, the geometry stored.
calibrate() {
  export HOME="$WORK/home.$1"
  mkdir -p "$HOME"
  printf '%b\n' "$PD\n$input\n$calibrant\n$2\n$leave" > "$1.mac"
  run_kytro "$1" 300 -dim600x400 "-mac$1.mac"
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc, not 0"
  expect_line out "INFO: The refined geometry is stored"
  expect_no_text out "NOTE: The file's pixel sizes"
}
calibrate at_once "$(integrate at_once.kyt)"
[ -s at_once.kyt ] || fail "no scan integrated at once"
calibrate again "$input\n$(integrate again.kyt)"
cmp -s <(scan at_once.kyt) <(scan again.kyt) || fail "the image read again gives another scan"
expect_key X_PIXEL_SIZE 7.500000E-05
expect_key Y_PIXEL_SIZE 1.500000E-04

# A new run starts from the stored geometry, the pixel sizes with it.
printf '%b\n' "$PD\n$input\n$(integrate next_run.kyt)\n$leave" > next.mac
run_kytro next 300 -dim600x400 -macnext.mac
[ "$rc" -eq 0 ] || fail "next run: exit status $rc, not 0"
cmp -s <(scan at_once.kyt) <(scan next_run.kyt) || fail "the next run gives another scan"
finish
