# ON-LINE CRYSTALLOGRAPHY played into the graphical menus under a virtual X
# server of the test's own: AUTO INPUT without data is refused (a played
# macro ends there, so it plays as a macro of its own), INPUT reads
# frame_001.kyt, NEXT FILE steps to frame_002.kyt (a spot on a flat
# background, written by a script of ours), PEAK SEARCH finds its one peak,
# PREV FILE steps back, and the run ends through EXIT KYTRO.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
if ! command -v Xvfb > /dev/null || ! command -v python3 > /dev/null; then
  echo "Xvfb or python3 missing: skipped"
  exit 77
fi
start_xvfb

PYTHONPATH="$EXAMPLES" python3 - <<'PY'
import math
from kyt_file import write_kyt
flat = [[100.0] * 64 for _ in range(64)]
spot = [[100.0 + 2000.0 * math.exp(-((x + 0.5 - 30.5) ** 2 + (y + 0.5 - 30.5) ** 2) / 4.5)
         for x in range(64)] for y in range(64)]
write_kyt("frame_001.kyt", "Frame 1", flat)
write_kyt("frame_002.kyt", "Frame 2", spot)
PY
# AUTO INPUT without data is refused, and the played macro ends there: the
# INPUT after it is never read, and the run counts the failure.
cat > refused.mac <<MAC
%!*\\ BEGINNING OF IO MACRO FILE
ON-LINE CRYSTALLOGRAPHY
AUTO INPUT
INPUT
$WORK/frame_001.kyt
EXIT
EXIT KYTRO
YES
MAC
play_refused_macro refused.mac refused_out
expect_no_text refused_out "GRAPHICAL INPUT):INPUT"

cat > xtal.mac <<MAC
%!*\\ BEGINNING OF IO MACRO FILE
ON-LINE CRYSTALLOGRAPHY
INPUT
$WORK/frame_001.kyt
NEXT FILE
PEAK SEARCH
O.K.
EXIT
PREV FILE
EXIT
EXIT KYTRO
YES
MAC

rc=0
timeout 300 "$KYTRO" -dim64x64 -macxtal.mac < /dev/null > out 2>&1 || rc=$?
if grep -Fq "problem opening the graphics output window" out; then
  echo "The graphics system cannot open a window yet: skipped"
  exit 77
fi
[ "$rc" -eq 0 ] || fail "kytro exited with $rc"
expect_no_text out "is not available yet"
expect_line out "INFO: Number of peaks found =      1"
# The flat frame has no peak: the one found is frame_002's.
expect_no_text out "WARNING: Error"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
finish
