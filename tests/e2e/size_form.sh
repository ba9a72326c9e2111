# Under a virtual X server of its own, "kytro" with the graphical interface
# asks the array sizes in the start-up form instead of at the console: a
# click on its O.K. keeps the offered 512 x 512 and stores them.  The
# graphical main menu follows; EXIT KYTRO and YES end the run.
. "$(dirname "$0")/e2e_lib.sh"
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null ||
   ! command -v xwd > /dev/null || ! command -v python3 > /dev/null; then
  echo "Xvfb, xdotool, xwd or python3 missing: skipped"
  exit 77
fi

start_xvfb

start_kytro_window --onlyvisible
# A box takes only the clicks made after it is drawn.  The form covers the
# portrait page (500 x 707 pixels, 707 per page unit); O.K. is the first of
# the five buttons of its control bar, centred at page X 0.0745, Y 0.8217:
# it is clicked once the form stands in the window.
E2E="$(cd "$(dirname "$0")" && pwd)"
drawn() {
  xwd -silent -id "$window" > shot.xwd 2> /dev/null || return 1
  python3 - "$E2E" shot.xwd "$1" "$2" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from xwd_image import load
width, height, at = load(sys.argv[2])
sys.exit(0 if at(int(sys.argv[3]), int(sys.argv[4])) != 0xFFFFFF else 1)
PY
}
for _ in $(seq 200); do drawn 53 126 && break; sleep 0.1; done
sleep 1
xdotool mousemove --window "$window" 53 126 click 1
# The main menu's last button, EXIT KYTRO, is centred at page X 0.35, Y
# 0.0167; the confirmation's YES at X 0.177, Y 0.025, clicked until the
# run ends (a click before the question is up is not its answer).
sleep 1
xdotool mousemove --window "$window" 247 695 click 1
for _ in $(seq 30); do
  sleep 1
  kill -0 "$kytro" 2> /dev/null || break
  xdotool mousemove --window "$window" 125 689 click 1 2> /dev/null
done
for _ in $(seq 100); do kill -0 "$kytro" 2> /dev/null || break; sleep 0.1; done
exec 3>&-
wait "$kytro"
expect_no_text out "Main menu: ENTER COMMAND"
expect_no_text out "DIMENSION FOR ARRAYS"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
expect_key DIM1_DATA 512
expect_key DIM2_DATA 512
finish
