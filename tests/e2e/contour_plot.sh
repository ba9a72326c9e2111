# CONTOUR PLOT and COLOUR TABLE from the keyboard: without graphics the
# contour command draws nothing and proposes PRINT GRAPHICS, and the colour
# table chosen is kept for the next run; under a virtual X server of the
# test's own the contours of a peak are drawn in the window.
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
. "$(dirname "$0")/e2e_lib.sh"
command -v python3 > /dev/null || { echo "python3 is needed to make the fixture"; exit 77; }

# A cone on a zero floor.
python3 - "$EXAMPLES" <<'PY'
import math, sys
sys.path.insert(0, sys.argv[1])
from kyt_file import write_kyt
write_kyt("peak.kyt", "Peak",
          [[max(0.0, 100.0 - 6.0 * math.hypot(x - 20.5, y - 20.5)) for x in range(1, 41)]
           for y in range(1, 41)])
PY

IN='INPUT DATA\nKYTRO STANDARD FORMAT\npeak.kyt\n'
printf '%b' "${IN}CONTOUR PLOT\nCOLOUR TABLE\nBLACK-\n\nSET TITLE STYLE\nYES\n2\nRED\n2.0\n1.0\n0.5\nEXIT\nYES\n" |
  "$KYTRO" -nogr -com > nogr.out 2>&1 || fail "exit code without graphics"
expect_text nogr.out "ENTER COMMAND [PRINT GRAPHICS]"
expect_text nogr.out "COLOUR SCHEME"
expect_text nogr.out "TITLE FONT INDICE (Range: 1 to 2)"
expect_no_text nogr.out "Not yet implemented"
expect_no_text nogr.out "Orvane system is not open"
expect_key "COLOUR_TABLE" "BLACK-PURPLE-WHITE"
expect_no_text nogr.out "STATUS: The error"
expect_line nogr.out "INFO: BYE: KYTRO V12.043 exited by user command"

if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null ||
   ! command -v xwd > /dev/null; then
  echo "Xvfb, xdotool or xwd missing: window part skipped"
  finish
fi
start_xvfb
start_kytro_window "" -key
prompts() { grep -o "Main menu: ENTER COMMAND" out | wc -l; }
wait_prompts() {
  for _ in $(seq 200); do [ "$(prompts)" -ge "$1" ] && return; sleep 0.1; done
  fail "main menu prompt $1 never came"
}
for _ in $(seq 100); do grep -Fq "X DIMENSION FOR ARRAYS" out && break; sleep 0.1; done
printf '100\n100\nNO\n' >&3
wait_prompts 1
printf "${IN}" >&3
wait_prompts 2
printf 'CONTOUR PLOT\n' >&3
wait_prompts 3
xwd -silent -id "$window" > contour.xwd || fail "xwd"
cp out after_contour
printf 'EXIT\nYES\n' >&3
exec 3>&-
wait "$kytro"
grep -o 'ENTER COMMAND \[[^]]*\]' after_contour | tail -n 1 | grep -Fxq "ENTER COMMAND [PRINT GRAPHICS]" ||
  fail "PRINT GRAPHICS not proposed after CONTOUR PLOT"

# Rings: along the middle row of the frame the black runs come in pairs
# round the centre, at least ten contour crossings on each side.
python3 - contour.xwd "$(dirname "$0")" <<'PY' || fail "contours not drawn"
import sys
sys.path.insert(0, sys.argv[2])
from xwd_image import load
width, height, at = load(sys.argv[1])
def crossings(row):
    runs, dark = 0, False
    for col in range(width):
        d = at(col, row) == 0
        if d and not dark:
            runs += 1
        dark = d
    return runs
assert max(crossings(row) for row in range(height // 3, 2 * height // 3, 3)) >= 20
PY
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
finish
