# TIFF files that open but cannot be input, and raw binary files whose
# ".info" file gives an image size no image has, at the keyboard (INPUT
# DATA, TIFF with the region questions answered with their defaults, or
# BINARY) and in the window (the powder diffraction menu's INPUT, a TIFF's
# region form taken as it is),
# each under the command stream and under a start-up macro: the run ends by
# itself with exit status 1, one line names the file with its own reason,
# and under the command stream the line after the failing answer (in an odd
# case, so that its echo is told from every other line) is read once as the
# next command, where a macro ends at the failure.  Then: a signed 8-bit
# TIFF is read, and the data input before a refused file stay.
. "$(dirname "$0")/e2e_lib.sh"
command -v python3 > /dev/null || { echo "python3 is needed to make the fixtures"; exit 77; }
start_xvfb

python3 - <<'PY'
import struct

def tiff(name, change=None, cut=0, pixels=bytes(range(1, 13))):
    """A 4 x 3 8-bit little-endian TIFF of one strip (the directory at 8,
    the pixels at 162), its entries changed by CHANGE (tag: (type, count,
    value) or None to drop), CUT bytes taken from its end."""
    entries = {256: (3, 1, 4), 257: (3, 1, 3), 258: (3, 1, 8), 259: (3, 1, 1),
               262: (3, 1, 1), 273: (4, 1, 162)}
    for tag, entry in (change or {}).items():
        if entry is None:
            entries.pop(tag, None)
        else:
            entries[tag] = entry
    out = bytearray(b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", len(entries)))
    for tag in sorted(entries):
        kind, count, value = entries[tag]
        field = struct.pack("<HH", value, 0) if kind == 3 and count == 1 else struct.pack("<I", value)
        out += struct.pack("<HHI", tag, kind, count) + field
    out += bytes(4)
    out = out.ljust(162, b"\0") + pixels
    open(name, "wb").write(out[:len(out) - cut])

tiff("compressed.tif", {259: (3, 1, 5)})
tiff("bits7.tif", {258: (3, 1, 7)})
tiff("rows0.tif", {278: (4, 1, 0)})
tiff("tiles.tif", {273: None, 322: (3, 1, 16), 323: (3, 1, 16), 324: (4, 1, 162), 325: (4, 1, 12)})
tiff("cut.tif", cut=10)
tiff("far_strip.tif", {273: (4, 1, 100000)})
tiff("no_width.tif", {256: None})
tiff("no_size.tif", {256: (3, 1, 0), 257: (3, 1, 0)})
tiff("rgb.tif", {277: (3, 1, 3)})
# Signed bytes: -128, 127, -1, 5 in the top row.
tiff("signed.tif", {339: (3, 1, 2)}, pixels=bytes([0x80, 0x7F, 0xFF, 0x05]) + bytes(8))
# The 188-byte file that once ended the program with a segmentation fault:
# 4 x 268435459 16-bit pixels of one row a strip, whose StripOffsets entry
# has field type 65535 and a count of 4280156163.
open("strips.tif", "wb").write(bytes.fromhex(
    "4d4d002a00000008000701000003000000010004000001010004000000011000000301020003000000010010000001"
    "03000300000001000100000106000300000001000100000111ffffff1e00030000009e011600040000000100000001"
    "000000000026000000000000000000000000000000000000000040000000040000000000d100000000000000000000"
    "0000000000000000000000000000fffffffb000000aa000000b2000000ba0000018404b005083509600a8c0bb80ce4"))

# Raw binary images of 2-byte values whose ".info" gives a size no image has.
for name, x, y in (("zero", 0, 0), ("negative", -3, 4)):
    open(name + ".bin", "wb").write(bytes(64))
    open(name + ".bin.info", "w").write("\n".join([
        "Name of binary file containing image data = %s.bin" % name,
        "Number of pixels (horizontal/vertical) = %10d%10d" % (x, y),
        "Integer data: Number of bytes per pixel =  2 (unsigned)",
        'The data has been written in "little endian" format. (Normal for VAX/PCs)',
        "Nominal horizontal pixel size =      100.000 (microns)",
        "Nominal vertical pixel size   =      100.000 (microns)",
        "Pixel number of first output pixel (pixel offsets) =          1         1",
        "Title = t", "X-axis label = x", "Y-axis label = y", "Z-axis label = z",
        "Input data value scaled to lowest file value  =  0.0000000E+00",
        "Input data value scaled to highest file value =  1.0000000E+00",
        "Record length =       64 (bytes); First output record =        1", ""]))
PY
[ "$(stat -c %s strips.tif)" = 188 ] || fail "the fixture strips.tif is not 188 bytes"

# file | the region is asked (1) or the size refused first (0) | its reason
FILES=(
  compressed.tif 1 'its pixels are compressed (Compression 5), which is not read'
  bits7.tif 1 'it has 7 bits per pixel, which are not read (8, 12, 16 or 32 are)'
  rows0.tif 1 'its rows per strip (tag 278) are 0'
  tiles.tif 1 'its image is stored in tiles, which are not read (only strips are)'
  cut.tif 1 'it is cut short: strip 1 (from byte 162) reaches beyond its end (164 bytes)'
  far_strip.tif 1 'the address of strip 1 (from byte 100000) lies beyond its end (174 bytes)'
  rgb.tif 1 'it has 3 samples per pixel, where only images of one (grey-scale) are read'
  no_width.tif 0 'its image directory has no width entry (tag 256)'
  no_size.tif 0 'its image directory gives a size of 0 * 0 pixels'
  strips.tif 1 'its strip addresses are stored as TIFF field type 65535, which cannot be read as a list of 4280156163'
)
PD='POWDER DIFFRACTION (2-D)'
LEAVE='EXIT\nEXIT KYTRO\nYES'
KEY_LEAVE='EXIT\nYES'
# name | lines before the failing answer | the failing answer | the next
# line (odd case) | what the run must say | kytro's options
CASES=()
for ((i = 0; i < ${#FILES[@]}; i += 3)); do
  file="${FILES[i]}" asked="${FILES[i + 1]}" said="The file ${FILES[i]} could not be read: ${FILES[i + 2]}"
  key_answer="$file" window_answer="$file"
  if [ "$asked" = 1 ]; then
    key_answer="$file\n\n\n\n\n\n"
    window_answer="$file\nO.K."
  fi
  # Its 268435459 rows are more than the arrays hold: the form is cut to 64.
  [ "$file" = strips.tif ] && window_answer="$file\nY-END\n64\nO.K."
  CASES+=("key_${file%.tif}" 'INPUT DATA\nTIFF' "$key_answer" 'statistiCS' "$said" '-nogr -dim64x64 +data')
  CASES+=("window_${file%.tif}" "$PD\nINPUT" "$window_answer" 'fulL' "$said" '-dim64x64 +data')
done

# The ".info" file is named, refused before its size is offered: the
# keyboard's questions take 1 to 10000000, the window's form 1 to 999999.
for file in zero.bin negative.bin; do
  case $file in zero.bin) size='0 * 0' ;; *) size='-3 * 4' ;; esac
  said="The file $file.info could not be read: it gives an image size of $size pixels, where each side must be 1 to"
  CASES+=("key_${file%.bin}" 'INPUT DATA\nBINARY (UNFORMATTED)' "$file" 'statistiCS' "$said 10000000" '-nogr -dim64x64 +data')
  CASES+=("window_${file%.bin}" "$PD\nINPUT" "$file" 'fulL' "$said 999999" '-dim64x64 +data')
done

# run_case NAME ROAD BEFORE ANSWER NEXT OPTIONS: the case's lines under ROAD
# (run_road), with a home folder of its own (the defaults file).
run_case() {
  local name="$1" road="$2" before="$3" answer="$4" next="$5" options="$6" leave="$LEAVE"
  export HOME="$PWD/home.$name.$road"
  mkdir -p "$HOME"
  case "$options" in -nogr*) leave="$KEY_LEAVE" ;; esac
  run_road "$name" "$road" "$before\n$answer\n$next\n$leave" "$options"
}
export -f run_case run_road run_kytro
export KYTRO LEAVE KEY_LEAVE

run_cases "${TIFF_REFUSALS_JOBS:-3}" 6 "${CASES[@]}"

expect_refused_runs 6 "${CASES[@]}"
# Named once, with its own reason only; a binary file's size never offered.
for out in key_*.out window_*.out; do
  expect_count "$out" "is not an image that can be input" 0
  expect_count "$out" "X NUMBER PIXELS" 0
done
# The window names the file given to INPUT once more under a script.
expect_line window_cut.com.out "WARNING: PROBLEM INPUTTING DATA FROM FILE: cut.tif"

# The data made before a refused file stay: they are written after it.
printf 'CREATE DATA\n64\n64\nINPUT DATA\nTIFF\nstrips.tif\n\n\n\n\n\n\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nkept.kyt\nEXIT\nYES\n' > kept.in
run_kytro kept 60 -nogr -dim64x64 -com
[ "$rc" -eq 1 ] || fail "exit status $rc after the refused TIFF, expected 1"
[ -f kept.kyt ] || fail "the data made before were not written after the refused file"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"

# A signed 8-bit TIFF is input: its top row, the program's row 3, holds
# -128, 127, -1 and 5.
printf 'INPUT DATA\nTIFF\nsigned.tif\n\n\n\n\n\n\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nsigned.kyt\nEXIT\nYES\n' > signed.in
run_kytro signed 60 -nogr -dim64x64 -com
[ "$rc" -eq 0 ] || fail "exit status $rc after the signed 8-bit TIFF, expected 0"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
PYTHONPATH="$EXAMPLES" python3 - signed.kyt <<'PY' || fail "the signed 8-bit TIFF was not read as signed bytes"
import sys
from kyt_file import read_kyt
nx, ny, values = read_kyt(sys.argv[1])["data_array"]
assert (nx, ny) == (4, 3), (nx, ny)
assert list(values[8:12]) == [-128.0, 127.0, -1.0, 5.0], values
PY
echo "$((${#CASES[@]} / 6 * 2 + 2)) runs"
# TIFF_REFUSALS_KEEP=folder keeps the runs' input and output for a look.
keep_runs "${TIFF_REFUSALS_KEEP:-}"
finish
