# A powder scan through the whole program with graphics off: a ring image
# made here (rings at 10 and 20 degrees, 100-micron pixels, 100 mm, 1
# Angstrom) is read, the geometry entered, FIT / POWDER DIFFRACTION makes the
# scan, EXCHANGE brings it in and OUTPUT DATA writes it; the scan read back
# has its maxima in the bins of the two rings, and the defaults file holds
# the geometry the FIT menu stored on leaving.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
command -v python3 >/dev/null || { echo "python3 is needed to make the fixtures"; exit 77; }

# The beam centre (pixel coordinates) of the image, typed below.
XC=12.3
YC=15.7
python3 - "$EXAMPLES" "$XC" "$YC" <<'PY'
import math, sys
sys.path.insert(0, sys.argv[1])
from kyt_file import write_kyt
xc, yc = float(sys.argv[2]), float(sys.argv[3])
n, pixel, distance, sigma = 400, 1.0e-4, 0.1, 0.05
rows = []
for j in range(1, n + 1):
    y = (j - 0.5 - yc) * pixel
    row = []
    for i in range(1, n + 1):
        x = (i - 0.5 - xc) * pixel
        two_theta = math.degrees(math.atan2(math.hypot(x, y), distance))
        value = 10.0
        for ring in (10.0, 20.0):
            z = (two_theta - ring) / sigma
            if abs(z) < 8.0:
                value += 1000.0 * math.exp(-0.5 * z * z)
        row.append(value)
    rows.append(row)
write_kyt("rings.kyt", "Rings", rows, pixel_size=(pixel, pixel))
PY

# The geometry: GEOMETRY (EXPERIMENT) with the beam centre typed at the
# KEYBOARD choice of the beam-centre menu, 1 Angstrom, 100 mm, 100-micron
# pixels, no tilt or rotation; FIT takes it from the keys (POWDER
# DIFFRACTION reports it and keeps it) and stores it again on leaving.  No
# polarisation or "Lorentz"
# correction, equal-angle steps of the default size (0.057 degrees), no PDS
# file.
GEOMETRY="GEOMETRY (EXPERIMENT)\nKEYBOARD\n$XC\n$YC\n1.0\n100\n100\n100\n0\n0\n0\n"
POWDER="FIT\nPOWDER DIFFRACTION\nNO\nNO\nNONE\nYES\n\nNO\nNO\nEXIT\n"
printf '%b' "INPUT DATA\nKYTRO STANDARD FORMAT\nrings.kyt\n${GEOMETRY}${POWDER}EXCHANGE\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nscan.kyt\nEXIT\nYES\n" |
  "$KYTRO" -nogr -dim400x400 > out 2>&1 || fail "exit code"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
expect_text out "2 THETA SCAN ANGULAR PIXEL STEP (DEGREES)"
expect_text out "[5.700000E-02]"
expect_text out "INFO: The current pixel coordinates for the beam centre =     12.300    15.700"
expect_line out "INFO: The current sample to detector distance (millimetres) =    100.000"
expect_text out "INPUT METHOD FOR BEAM CENTRE"
expect_text out "ROTATION OFFSET ANGLE OF DETECTOR (DEGREES)"

python3 - "$EXAMPLES" "$HOME/.kytro.def" "$XC" "$YC" <<'PY' || fail "scan or defaults file"
import sys
sys.path.insert(0, sys.argv[1])
from kyt_file import read_kyt
scan = read_kyt("scan.kyt")
nx, ny, values = scan["data_array"]
axis = scan["x_axis"][2]
assert ny == 1 and nx > 360, (nx, ny)
assert scan["title"] == "Rings: Angular Profile", scan["title"]
step = axis[1] - axis[0]
assert abs(step - 0.057) < 1e-4, step
for low, high, ring in ((0, 260, 10.0), (260, nx, 20.0)):
    peak = max(range(low, high), key=lambda k: values[k])
    assert axis[peak] - step / 2 <= ring < axis[peak] + step / 2, (ring, peak, axis[peak])

lines = open(sys.argv[2]).read().split("\n")
keys = {lines[i]: lines[i + 1] for i in range(2, len(lines) - 1, 2)}
def close(key, want):
    assert abs(float(keys[key]) - want) <= 1e-6 * abs(want), (key, keys.get(key), want)
close("SAMPLE_DISTANCE", 0.1)
close("WAVELENGTH", 1.0e-10)
close("X_BEAM_CENTRE", float(sys.argv[3]))
close("Y_BEAM_CENTRE", float(sys.argv[4]))
PY
finish
