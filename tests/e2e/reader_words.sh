# What the readers and writers say of what they did, in whole runs from the
# command stream and from a start-up macro, the window's cases under a
# virtual X server of the test's own:
# - a text file cut inside its last number (no line end after it): one
#   WARNING naming the file and the value, the values kept (2-D text,
#   columns and CURVINO at the keyboard, CURVINO through the window);
# - with variance arrays (-var), variances of another size: one line;
# - the user escape, CANCEL or an empty line at a question of the window's
#   input (the Princeton IMAGE NUMBER, also at the keyboard, the BINARY
#   form, the TIFF region form): one line, the file never blamed; a user escape ends a played
#   macro (exit status 1, nothing after it run);
# - NaN through the writers of whole numbers: one line, how many values and
#   what they were written as.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
command -v python3 > /dev/null || { echo "python3 is needed to make the fixtures"; exit 77; }
start_xvfb

PYTHONPATH="$EXAMPLES" python3 - <<'PY'
import struct
from kyt_file import write_kyt
# Text files whose last line has no line end, its last number cut.
open("cut2d.txt", "w").write("1 2 3\n4 5 6")
open("cutcol.txt", "w").write("1 10\n2 6")
open("cut.cvn", "w").write("t\nx\nz\n2\n1 2\n2 3.6")
write_kyt("narrow.kyt", "Narrow variances", [[float(10 * j + i) for i in range(4)] for j in range(3)],
          variances=[[7.0] * 2 for _ in range(3)])
write_kyt("nan.kyt", "NaN", [[1.0, float("nan"), 2.0, -7.0]])
# Princeton: 4 x 3 unsigned 2-byte pixels, 2 whole frames.
h = bytearray(4100)
struct.pack_into("<h", h, 42, 4)
struct.pack_into("<h", h, 656, 3)
struct.pack_into("<h", h, 108, 3)
struct.pack_into("<i", h, 1446, 2)
open("two.spe", "wb").write(bytes(h) + struct.pack("<24H", *range(1, 13), *range(101, 113)))
open("raw_u16_le.bin", "wb").write(struct.pack("<12H", *range(1, 13)))
# TIFF: 4 x 3 unsigned 2-byte pixels, little-endian, one strip at byte 8,
# the directory after it.
pixels = struct.pack("<12H", *range(1, 13))
tags = [(256, 3, 4), (257, 3, 3), (258, 3, 16), (259, 3, 1), (262, 3, 1), (273, 4, 8),
        (277, 3, 1), (278, 3, 3), (279, 4, len(pixels))]
tiff = bytearray(b"II*\0" + struct.pack("<I", 8 + len(pixels)) + pixels)
tiff += struct.pack("<H", len(tags))
for tag, kind, value in tags:
    tiff += struct.pack("<HHI", tag, kind, 1)
    tiff += struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value)
tiff += struct.pack("<I", 0)
open("small.tif", "wb").write(bytes(tiff))
PY

IP='IMAGE PROCESSING (GENERAL)'
KB='-nogr -dim16x16'
WIN='-dim64x64 +data'
OUTK='OUTPUT DATA\nKYTRO STANDARD FORMAT'
OUTW='OUTPUT\nKYTRO FORMAT\nNO'
CANCELLED='INFO: The input of %s was cancelled'
ESCAPED='ERROR: The input of %s was cancelled by the user escape. Macro automatically terminated.'
CUT='WARNING: The file %s ends inside a line, with no line end after its last value read, "%s" (it may be cut short)'
UNSTORED='WARNING: The file %s: 1 value could not be stored as it is, written: 1 NaN as'
# 1, 2 and -7 on a 2-byte scale from -7..65535
SHIFTED='WARNING: The file %s: values shifted by +7 and scaled by 0.9998932 (3 values changed); 2 fractions rounded; 1 value could not be stored as it is, written: 1 NaN as 0'

# name | the lines (printf %b; the run's exit follows) | kytro's options |
# the roads | the exit status | the line said once | a text never said
# ('' none) | the KYTRO file written ('!name': not written, '' none) | the
# data it holds (as read_kyt gives them; '' not looked at)
CASES=(
  text2d "INPUT DATA\n2-D ASCII FREE FORMAT\ncut2d.txt\n3\n2\n0\n$OUTK\nt2.kyt\nEXIT\nYES" "$KB" 'com mac' 0
    "$(printf "$CUT" cut2d.txt 6)" '' t2.kyt '(3, 2, [1.0, 2.0, 3.0, 4.0, 5.0, 6.0])'
  columns "INPUT DATA\n1-D ASCII FREE FORMAT\ncutcol.txt\n\n0\n0\n0\n1\n2\n$OUTK\ntc.kyt\nEXIT\nYES" "$KB" 'com mac' 0
    "$(printf "$CUT" cutcol.txt 6)" '' tc.kyt '(2, 1, [10.0, 6.0])'
  curvino "INPUT DATA\nCURVINO FORMAT\ncut.cvn\n$OUTK\ntv.kyt\nEXIT\nYES" "$KB" 'com mac' 0
    "$(printf "$CUT" cut.cvn 3.6)" '' tv.kyt '(2, 1, [2.0, 3.5999999046325684])'
  curvino_window "$IP\nINPUT\ncut.cvn\n$OUTW\ntw.kyt\nEXIT\nEXIT KYTRO\nYES" "$WIN" 'com mac' 0
    "$(printf "$CUT" cut.cvn 3.6)" '' tw.kyt '(2, 1, [2.0, 3.5999999046325684])'
  narrow_variances "INPUT DATA\nKYTRO STANDARD FORMAT\nnarrow.kyt\nEXIT\nYES" "-var $KB" 'com mac' 0
    'INFO: The file narrow.kyt: its variances are 2 x 3, the data 4 x 3: read without variances' '' '' ''
  # The user escape at IMAGE NUMBER: the command stream goes on at its
  # next line; a start-up macro ends there, and OUTPUT is never run.
  escape_frame "$IP\nINPUT\ntwo.spe\n\\\\\\\\\n$OUTW\nesc.kyt\nEXIT\nEXIT KYTRO\nYES" "$WIN" com 0
    "$(printf "$CANCELLED" two.spe)" 'could not be read' esc.kyt ''
  escape_frame "$IP\nINPUT\ntwo.spe\n\\\\\\\\\n$OUTW\nesc.kyt\nEXIT\nEXIT KYTRO\nYES" "$WIN" mac 1
    "$(printf "$ESCAPED" two.spe)" 'could not be read' '!esc.kyt' ''
  # The same at the keyboard's input: the file named as the window does.
  escape_frame_keyboard "INPUT DATA\nPRINCETON CCD FORMAT\ntwo.spe\n\\\\\\\\\nYES\nEXIT\nYES" "$KB" com 0
    "$(printf "$CANCELLED" two.spe)" 'could not be read' '' ''
  escape_frame_keyboard "INPUT DATA\nPRINCETON CCD FORMAT\ntwo.spe\n\\\\\\\\\nYES\nEXIT\nYES" "$KB" mac 1
    "$(printf "$ESCAPED" two.spe)" 'could not be read|EXIT' '' ''
  binary_cancel "$IP\nINPUT\nraw_u16_le.bin\nCANCEL\nEXIT\nEXIT KYTRO\nYES" "$WIN" 'com mac' 0
    "$(printf "$CANCELLED" raw_u16_le.bin)" 'could not be read' '' ''
  binary_empty "$IP\nINPUT\nraw_u16_le.bin\n\nEXIT\nEXIT KYTRO\nYES" "$WIN" 'com mac' 1
    'An empty line is no choice for TYPE AND SIZE OF FILE DATA' 'could not be read|cancelled$' '' ''
  binary_escape "$IP\nINPUT\nraw_u16_le.bin\n\\\\\\\\\nEXIT\nEXIT KYTRO\nYES" "$WIN" mac 1
    "$(printf "$ESCAPED" raw_u16_le.bin)" 'could not be read' '' ''
  tiff_cancel "$IP\nINPUT\nsmall.tif\nCANCEL\nEXIT\nEXIT KYTRO\nYES" "$WIN" 'com mac' 0
    "$(printf "$CANCELLED" small.tif)" 'could not be read' '' ''
  tiff_empty "$IP\nINPUT\nsmall.tif\n\nEXIT\nEXIT KYTRO\nYES" "$WIN" 'com mac' 1
    'An empty line is no choice for INPUT REGION AND RE-BIN FACTOR FORM' 'could not be read|cancelled$' '' ''
  # NaN through the writers of whole numbers (every question at its default).
  nan_int4 "INPUT DATA\nKYTRO STANDARD FORMAT\nnan.kyt\nOUTPUT DATA\n4-BYTE INTEGERS\nw4.bin\n\n\n\n\n\nEXIT\nYES" "$KB" 'com mac' 0
    "$(printf "$UNSTORED" w4.bin) -2147483647" '' '' ''
  nan_binary "INPUT DATA\nKYTRO STANDARD FORMAT\nnan.kyt\nOUTPUT DATA\nBINARY (UNFORMATTED)\nw2.bin\n\n\n\n\n\nEXIT\nYES" "$KB" 'com mac' 0
    "$(printf "$SHIFTED" w2.bin)" '' '' ''
  nan_tiff "INPUT DATA\nKYTRO STANDARD FORMAT\nnan.kyt\nOUTPUT DATA\nTIFF INTEGERS\nw.tif\n\n\n\nEXIT\nYES" "$KB" 'com mac' 0
    "$(printf "$SHIFTED" w.tif)" '' '' ''
  nan_huffman "INPUT DATA\nKYTRO STANDARD FORMAT\nnan.kyt\nOUTPUT DATA\nHUFFMAN\nw.huf\n\n\nEXIT\nYES" "$KB" 'com mac' 0
    'WARNING: The file w.huf: 2 values could not be stored as they are, written: 1 NaN as 0, 1 below the range as 0' '' '' ''
)
W=9

# run_case NAME ROAD LINES OPTIONS: one run, in a folder of its own (the
# runs write files of the same names).
run_case() {
  mkdir -p "$1.$2" && cd "$1.$2" && ln -sf ../*.txt ../*.cvn ../*.kyt ../*.spe ../*.bin ../*.tif . &&
    run_road "$1" "$2" "$3" "$4"
}
export KYTRO
export -f run_case run_road run_kytro
for ((i = 0; i < ${#CASES[@]}; i += W)); do
  for road in ${CASES[i + 3]}; do
    printf '%s\0' "${CASES[i]}" "$road" "${CASES[i + 1]}" "${CASES[i + 2]}"
  done
done | xargs -0 -n 4 -P "${READER_WORDS_JOBS:-3}" bash -c 'run_case "$@"' _

for ((i = 0; i < ${#CASES[@]}; i += W)); do
  name="${CASES[i]}" expected="${CASES[i + 4]}" said="${CASES[i + 5]}" never="${CASES[i + 6]}"
  written="${CASES[i + 7]}" data="${CASES[i + 8]}"
  for road in ${CASES[i + 3]}; do
    d="$name.$road" out="$name.$road/$name.$road.out"
    rc=$(cat "$d/$name.$road.rc")
    if [ "$rc" = "no window" ]; then
      fail "$d: the window did not open"
      continue
    fi
    [ "$rc" -ne 124 ] || { fail "$d: the run did not end"; continue; }
    [ "$rc" -eq "$expected" ] || fail "$d: exit status $rc, expected $expected"
    n=$(grep -cF -- "$said" "$out")
    [ "$n" -eq 1 ] || fail "$d: \"$said\" said $n times"
    [ -z "$never" ] || ! grep -qE -- "$never" "$out" || fail "$d: \"$never\" said"
    case "$written" in
      '') ;;
      !*) [ ! -e "$d/${written#!}" ] || fail "$d: ${written#!} was written" ;;
      *)
        if [ ! -f "$d/$written" ]; then
          fail "$d: $written was not written"
        elif [ -n "$data" ]; then
          got=$(PYTHONPATH="$EXAMPLES" python3 -c "
import sys
from kyt_file import read_kyt
print(read_kyt(sys.argv[1]).get('data_array'))" "$d/$written")
          [ "$got" = "$data" ] || fail "$d: $written holds $got, expected $data"
        fi
        ;;
    esac
  done
done
# A look at the runs: READER_WORDS_KEEP names a folder to copy them to.
[ -z "${READER_WORDS_KEEP:-}" ] || { mkdir -p "$READER_WORDS_KEEP" && cp -r ./*.com ./*.mac "$READER_WORDS_KEEP"; }
finish
