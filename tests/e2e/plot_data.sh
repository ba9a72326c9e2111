# Under a virtual X server of its own, PLOT DATA draws the current image in
# the graphics window, proposes "Z-SCALE" next and becomes the display
# command that data operations propose afterwards.
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
. "$(dirname "$0")/e2e_lib.sh"
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null ||
   ! command -v xwd > /dev/null || ! command -v python3 > /dev/null; then
  echo "Xvfb, xdotool, xwd or python3 missing: skipped"
  exit 77
fi

# Left half 0, right half 100.
python3 - "$EXAMPLES" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from kyt_file import write_kyt
write_kyt("halves.kyt", "Halves",
          [[0.0 if x <= 20 else 100.0 for x in range(1, 41)] for y in range(1, 41)])
PY

start_xvfb

start_kytro_window "" -key
prompts() { grep -o "Main menu: ENTER COMMAND" out | wc -l; }
# wait_prompts N: until the main menu has been offered N times.
wait_prompts() {
  for _ in $(seq 200); do [ "$(prompts)" -ge "$1" ] && return; sleep 0.1; done
  fail "main menu prompt $1 never came"
}
for _ in $(seq 100); do grep -Fq "X DIMENSION FOR ARRAYS" out && break; sleep 0.1; done
printf '100\n100\nNO\n' >&3
wait_prompts 1
printf 'INPUT DATA\nKYTRO STANDARD FORMAT\nhalves.kyt\n' >&3
wait_prompts 2
printf 'PLOT DATA\n' >&3
wait_prompts 3
xwd -silent -id "$window" > plot.xwd || fail "xwd"
cp out after_plot
# Input of data then proposes the display command.
printf 'INPUT DATA\nKYTRO STANDARD FORMAT\nhalves.kyt\n' >&3
wait_prompts 4
cp out after_input
printf 'EXIT\nYES\n' >&3
exec 3>&-
wait "$kytro"

# The prompt after PLOT DATA offers Z-SCALE; the one after the next input
# offers PLOT DATA.
last_default() { grep -o 'ENTER COMMAND \[[^]]*\]' "$1" | tail -n 1; }
[ "$(last_default after_plot)" = "ENTER COMMAND [Z-SCALE]" ] ||
  fail "Z-SCALE not proposed after PLOT DATA"
[ "$(last_default after_input)" = "ENTER COMMAND [PLOT DATA]" ] ||
  fail "PLOT DATA not the display command"

# Across the middle of the window the image shows its two halves as two
# equally long runs of two different colours side by side.
python3 - plot.xwd "$(dirname "$0")" <<'PY' || fail "image not drawn"
import sys
sys.path.insert(0, sys.argv[2])
from xwd_image import load
width, height, at = load(sys.argv[1])
def halves(row):
    runs = []
    for col in range(width):
        v = at(col, row)
        if runs and runs[-1][0] == v:
            runs[-1][1] += 1
        else:
            runs.append([v, 1])
    long = [r for r in runs if r[1] >= width // 4]
    return any(p[0] != q[0] and abs(p[1] - q[1]) <= 2 for p, q in zip(long, long[1:]))
assert any(halves(row) for row in range(height // 4, 3 * height // 4, 10))
PY
expect_no_text out "Not yet implemented"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
finish
