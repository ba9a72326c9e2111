# Under a virtual X server of its own, "kytro" with the graphical interface
# asks the array sizes in the start-up form instead of at the console: a
# click on its O.K. keeps the offered 512 x 512 and stores them.
. "$(dirname "$0")/e2e_lib.sh"
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "Xvfb or xdotool missing: skipped"
  exit 77
fi

exec 4> >(cat > "$WORK/display")
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
exec 4>&-
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$WORK/display")"
cleanup() { kill "$xvfb" 2> /dev/null; rm -rf "$WORK"; }
trap cleanup EXIT

mkfifo in.fifo
"$KYTRO" < in.fifo > out 2>&1 &
kytro=$!
exec 3> in.fifo
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --class "OV" 2> /dev/null | head -n 1)
  [ -n "$window" ] && break
  grep -Fq "problem opening the graphics output window" out && break
  sleep 0.1
done
if [ -z "$window" ]; then
  printf '\\\\\n' >&3
  exec 3>&-
  wait "$kytro"
  if grep -Fq "problem opening the graphics output window" out; then
    echo "The graphics system cannot open a window yet: skipped"
    exit 77
  fi
  fail "no window"
  finish
fi
# The form covers the portrait page (500 x 707 pixels, 707 per page unit);
# O.K. is the first of the five buttons of its control bar, centred at page
# X 0.0745, Y 0.8217.  A click made before the form waits stays queued.
xdotool mousemove --window "$window" 53 126 click 1
for _ in $(seq 100); do grep -Fq "Main menu: ENTER COMMAND" out && break; sleep 0.1; done
expect_text out "Main menu: ENTER COMMAND"
printf 'EXIT\nYES\n' >&3
exec 3>&-
wait "$kytro"
expect_no_text out "DIMENSION FOR ARRAYS"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
expect_key DIM1_DATA 512
expect_key DIM2_DATA 512
finish
