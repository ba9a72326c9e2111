#!/usr/bin/env bash
# The main job: powder.mac plays into the graphical menus.  Through the
# keyboard interface the ring simulation draws the five silicon calibrant
# rings that fall on a blank 1024 x 1024 image and writes it to
# calibrant.kyt; the powder
# diffraction menu inputs that image, finds the beam centre, refines the
# geometry on the calibrant's rings, integrates it to a 2-theta scan and
# writes the scan to scan.kyt.  The scan's peaks are then listed against
# the calibrant's 2-theta values.
#
#   bash examples/run.sh path/to/kytro [work folder]
#
# The job runs in the work folder (default: a new temporary folder), with
# HOME there too so that the defaults file of the user is not touched.
# Without a display it starts a virtual X server (Xvfb) of its own.
set -euo pipefail
kytro="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
work="${2:-$(mktemp -d "${TMPDIR:-/tmp}/kytro_job.XXXXXX")}"
mkdir -p "$work"
# Absolute, so that HOME and the names below still lead to it once the job
# has changed into it.
work="$(cd "$work" && pwd)"
cp "$here/powder.mac" "$work/"
cd "$work"

xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v Xvfb > /dev/null; then
    echo "No display and no Xvfb: install it (bash scripts/install-deps.sh)" >&2
    exit 1
  fi
  # The server picks a free display and writes its number on a pipe.
  exec 4> >(cat > "$work/display")
  Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb=$!
  exec 4>&-
  trap 'kill "$xvfb" 2> /dev/null || true' EXIT
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$work/display")"
fi

# The macro ends the run itself (EXIT KYTRO, YES); the time limit only
# guards against a macro that stops short inside a menu.
HOME="$work" timeout 900 "$kytro" -dim1024x1024 +data -macpowder.mac < /dev/null

echo
echo "Image: $work/calibrant.kyt"
echo "Scan:  $work/scan.kyt"
python3 - "$here" "$work/scan.kyt" <<'PY'
import math, sys
sys.path.insert(0, sys.argv[1])
from kyt_file import read_kyt

WAVELENGTH = 0.5                       # Angstroms
D_SPACINGS = [3.135702, 1.920217, 1.637567]  # silicon, Angstroms
scan = read_kyt(sys.argv[2])
nx, ny, values = scan["data_array"]
axis = scan["x_axis"][2][:nx]
if ny != 1:
    print("The output is a %d x %d image, not a scan: no peaks listed" % (nx, ny))
    sys.exit(1)
print("Scan \"%s\": %d bins, %s" % (scan["title"], nx, scan["x_axis_label"]))
print("  ring   d (A)   calibrant 2-theta   scan peak   difference (degrees)")
for ring, d in enumerate(D_SPACINGS, 1):
    expected = 2.0 * math.degrees(math.asin(WAVELENGTH / (2.0 * d)))
    # The highest bin within half a degree, refined by the centroid of the
    # bins around it that stand above half its height.
    near = [i for i in range(nx) if abs(axis[i] - expected) <= 0.5]
    if not near:
        print("  %d  %7.4f  %12.4f        (outside the scan)" % (ring, d, expected))
        continue
    top = max(near, key=lambda i: values[i])
    half = 0.5 * values[top]
    lo = top
    while lo > 0 and values[lo - 1] > half: lo -= 1
    hi = top
    while hi < nx - 1 and values[hi + 1] > half: hi += 1
    weight = sum(values[lo:hi + 1])
    peak = sum(axis[i] * values[i] for i in range(lo, hi + 1)) / weight
    print("  %d  %7.4f  %12.4f        %9.4f   %+8.4f" % (ring, d, expected, peak, peak - expected))
PY
