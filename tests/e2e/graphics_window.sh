# Under a virtual X server of its own, "kytro -key" opens the graphics
# window, draws the banner page in it, asks for the array sizes at the
# console, and then names the window "KYTRO GRAPHICS WINDOW".
. "$(dirname "$0")/e2e_lib.sh"
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null ||
   ! command -v xwd > /dev/null; then
  echo "Xvfb, xdotool or xwd missing: skipped"
  exit 77
fi

start_xvfb

start_kytro_window "" -key
# Wait for the console prompt: the banner page is drawn by then.
for _ in $(seq 100); do grep -Fq "X DIMENSION FOR ARRAYS" out && break; sleep 0.1; done
xwd -silent -id "$window" > window.xwd || fail "xwd"
printf '100\n100\nNO\n' >&3
for _ in $(seq 100); do grep -Fq "Main menu: ENTER COMMAND" out && break; sleep 0.1; done
[ "$(xdotool getwindowname "$window")" = "KYTRO GRAPHICS WINDOW" ] || fail "window title"
printf 'EXIT\nYES\n' >&3
exec 3>&-
wait "$kytro"

# Probe pixels of the portrait page (500 x 707 pixels, 707 per page unit).
python3 - window.xwd <<'PY' || fail "banner page colours"
import struct, sys
data = open(sys.argv[1], "rb").read()
# The X window dump: a header of 25 big-endian 32-bit fields, the window
# name, the colour map (12 bytes an entry), then the pixels.
f = struct.unpack(">25I", data[:100])
header_size, width, height = f[0], f[4], f[5]
byte_order, bits_per_pixel, bytes_per_line = f[7], f[11], f[12]
masks, ncolours = f[14:17], f[19]
assert bits_per_pixel == 32, bits_per_pixel
pixels = data[header_size + 12 * ncolours:]
def channel(value, mask):
    shift = (mask & -mask).bit_length() - 1
    return ((value & mask) >> shift) * 255 // (mask >> shift)
def at(x, y):  # page coordinates
    col, row = int(x * 707), height - 1 - int(y * 707)
    i = row * bytes_per_line + 4 * col
    value = struct.unpack("<I" if byte_order == 0 else ">I", pixels[i:i + 4])[0]
    return tuple(channel(value, m) for m in masks)
assert (width, height) == (500, 707), (width, height)
assert at(0.005, 0.3) == (255, 255, 255), at(0.005, 0.3)   # background, white
assert at(0.35, 0.45) == (255, 255, 0), at(0.35, 0.45)     # lower triangle, yellow
panel = at(0.35, 0.9)                                      # upper panel, orange
assert panel[0] == 255 and panel[2] == 0 and 150 < panel[1] < 230, panel
assert at(0.35, 0.61) == panel
PY
expect_text out "X DIMENSION FOR ARRAYS"
expect_no_text out "problem opening the graphics"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
finish
