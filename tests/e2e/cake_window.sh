# Under a virtual X server of its own, a macro plays into the powder
# diffraction menu and its cake menu, and the window is read back: a mask
# made over an image with detector gaps is not drawn over the cake made from
# it (no band of the mask colour), and the outline of a cake region drawn
# over the dark background of an image shows light pixels along its start
# line.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
E2E="$(cd "$(dirname "$0")" && pwd)"
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null ||
   ! command -v xwd > /dev/null || ! command -v python3 > /dev/null; then
  echo "Xvfb, xdotool, xwd or python3 missing: skipped"
  exit 77
fi
start_xvfb

# Two 128 x 128 images of rings about (64, 64) on a background of 10: one
# whole, one with detector gaps of -1 along rows 50 to 54 and columns 80 to
# 84.
python3 - "$EXAMPLES" <<'PY'
import math, sys
sys.path.insert(0, sys.argv[1])
from kyt_file import write_kyt
def image(gaps):
    rows = []
    for y in range(128):
        row = []
        for x in range(128):
            if gaps and (50 <= y < 55 or 80 <= x < 85):
                row.append(-1.0)
                continue
            r = math.hypot(x + 0.5 - 64, y + 0.5 - 64)
            row.append(10.0 + sum(a * math.exp(-0.5 * ((r - c) / 1.5) ** 2)
                                  for c, a in ((20, 1000.0), (35, 600.0), (50, 400.0))))
        rows.append(row)
    return rows
write_kyt("plain.kyt", "plain rings", image(False))
write_kyt("gaps.kyt", "rings with gaps", image(True))
PY

# The opening of both walks: the whole image input and its cake menu
# entered, the beam centre typed in.
OPENING='%!*\ BEGINNING OF IO MACRO FILE
POWDER DIFFRACTION (2-D)
INPUT
plain.kyt
O.K.
CAKE
KEYBOARD
64.0
64.0'

# run_macro NAME: plays NAME.mac and dumps the window into NAME.xwd once the
# macro has ended (the menu then waits for a click).
run_macro() {
  : > out
  "$KYTRO" -dim128x128 "-mac$1.mac" < /dev/null > out 2>&1 &
  local kytro=$!
  for _ in $(seq 300); do grep -Fq "END OF MACRO FILE" out && break; sleep 0.1; done
  sleep 0.5
  local window
  window=$(xdotool search --class "OV" 2> /dev/null | head -n 1)
  if [ -z "$window" ]; then
    kill "$kytro" 2> /dev/null
    wait "$kytro" 2> /dev/null
    if grep -Fq "problem opening the graphics output window" out; then
      echo "The graphics system cannot open a window: skipped"
      exit 77
    fi
    fail "no window for $1"
    return
  fi
  xwd -silent -id "$window" > "$1.xwd" || fail "xwd of $1"
  kill "$kytro" 2> /dev/null
  wait "$kytro" 2> /dev/null
}

# The issue's walk: the whole image caked once; the image with gaps masked
# at 1.0 by THRESHOLD MASK and caked: the cake stays unmasked.
{ printf '%s\n' "$OPENING"; cat <<'MAC'
0
0
0
1
120.0
64.0
INTEGRATE
O.K.
O.K.
EXIT
INPUT
gaps.kyt
O.K.
MASK
THRESHOLD MASK
YES
1.0
EXIT
CAKE
INTEGRATE
O.K.
O.K.
MAC
} > mask.mac
run_macro mask

# A region from straight up (the start line along +Y from the centre) to
# straight right, out to a radius of 40 pixels, over the dark background.
{ printf '%s\n' "$OPENING"; cat <<'MAC'
1
64.0
120.0
1
120.0
64.0
0
1
104.0
64.0
MAC
} > outline.mac
run_macro outline

# In the cake's dump, the mask's red is not drawn (a band of it was).  In
# the outline's, the start line runs up a window column over the dark
# background and the rings: that column holds many more light pixels than
# its neighbours three pixels away, which cross only the rings.
python3 - "$E2E" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[1])
from xwd_image import load
def check(name, what, test):
    # A run without a dump has failed already.
    if not os.path.exists(name) or os.path.getsize(name) == 0:
        return
    width, height, at = load(name)
    if not test(width, height, at):
        print("FAILED: " + what, file=sys.stderr)
        sys.exit(1)
def no_red(width, height, at):
    red = sum(at(c, r) == 0xFF0000 for r in range(0, height, 2) for c in range(0, width, 2))
    return red < 50
def outline_seen(width, height, at):
    def light(rgb):
        return 0.299 * (rgb >> 16) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF) > 150
    rows = range(height // 10, 2 * height // 3)
    lit = [sum(light(at(c, r)) for r in rows) for c in range(width)]
    return max(lit[c] - max(lit[c - 3], lit[c + 3]) for c in range(3, width - 3)) > 30
failed = False
for name, what, test in (("mask.xwd", "the mask drawn over the cake", no_red),
                         ("outline.xwd", "the outline not seen", outline_seen)):
    try:
        check(name, what, test)
    except SystemExit:
        failed = True
sys.exit(1 if failed else 0)
PY
[ $? -eq 0 ] || fail "the cake menu's pictures"
finish
