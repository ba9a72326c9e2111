# Readers' corners in a whole run under the command stream, each bounded by
# a time-out:
# - with variance arrays (-var), a KYTRO file without variances, or with
#   variances of another size than its data, leaves no variances behind
#   (an output then writes none), and a file with its own variances keeps
#   them exactly, also when read after one without;
# - a Princeton file whose header gives 2 frames, cut inside the second:
#   said once, naming the file; the script's answer meant for IMAGE NUMBER
#   is taken there (1 reads frame 1; 2 is refused where it stands, the
#   input given up, exit status 1) and never read as the next command.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
command -v python3 > /dev/null || { echo "python3 is needed to make the fixtures"; exit 77; }

PYTHONPATH="$EXAMPLES" python3 - <<'PY'
import struct
from kyt_file import write_kyt
data = [[float(10 * j + i) for i in range(4)] for j in range(3)]
write_kyt("novar.kyt", "No variances", data)
write_kyt("own.kyt", "Own variances", data,
          variances=[[0.25 + i + 4 * j for i in range(4)] for j in range(3)])
write_kyt("narrow.kyt", "Narrow variances", data, variances=[[7.0] * 2 for _ in range(3)])
# Princeton: 4 x 3 unsigned 2-byte pixels, 2 frames in the header, the
# second cut 10 bytes short.
h = bytearray(4100)
struct.pack_into("<h", h, 42, 4)
struct.pack_into("<h", h, 656, 3)
struct.pack_into("<h", h, 108, 3)
struct.pack_into("<i", h, 1446, 2)
frame1 = struct.pack("<12H", *range(1, 13))
frame2 = struct.pack("<12H", *range(101, 113))
open("cut.spe", "wb").write(bytes(h) + frame1 + frame2[:-10])
PY

# The items of a KYTRO file written by the run, as a Python dict.
kyt_items() {
  PYTHONPATH="$EXAMPLES" python3 -c "
import sys
from kyt_file import read_kyt
items = read_kyt(sys.argv[1])
print(items.get('variances_array'))
print(items.get('data_array'))
" "$1"
}

# name | file read | what the output's variances must be (None: none)
VAR_CASES=(
  novar novar.kyt 'None'
  narrow narrow.kyt 'None'
  own own.kyt '(4, 3, [0.25, 1.25, 2.25, 3.25, 4.25, 5.25, 6.25, 7.25, 8.25, 9.25, 10.25, 11.25])'
)
for ((i = 0; i < ${#VAR_CASES[@]}; i += 3)); do
  name=${VAR_CASES[i]} file=${VAR_CASES[i + 1]} want=${VAR_CASES[i + 2]}
  printf 'INPUT DATA\nKYTRO STANDARD FORMAT\n%s\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nout_%s.kyt\nEXIT\nYES\n' \
    "$file" "$name" > "var_$name.in"
  run_kytro "var_$name" 30 -nogr -com -var -dim16x16
  [ "$rc" -eq 0 ] || fail "var_$name: exit status $rc, expected 0"
  if [ -f "out_$name.kyt" ]; then
    kyt_items "out_$name.kyt" > "items_$name"
    expect_line "items_$name" "$want"
    expect_line "items_$name" "(4, 3, [0.0, 1.0, 2.0, 3.0, 10.0, 11.0, 12.0, 13.0, 20.0, 21.0, 22.0, 23.0])"
  else
    fail "var_$name: out_$name.kyt was not written"
  fi
done

# A file without variances, then one with its own: the second file's
# variances are taken again (the variance arrays stay with the run).
printf 'INPUT DATA\nKYTRO STANDARD FORMAT\nnovar.kyt\nINPUT DATA\nKYTRO STANDARD FORMAT\nown.kyt\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nout_again.kyt\nEXIT\nYES\n' > var_again.in
run_kytro var_again 30 -nogr -com -var -dim16x16
[ "$rc" -eq 0 ] || fail "var_again: exit status $rc, expected 0"
if [ -f out_again.kyt ]; then
  kyt_items out_again.kyt > items_again
  expect_line items_again "${VAR_CASES[8]}"
else
  fail "var_again: out_again.kyt was not written"
fi

# The cut Princeton file.  After the answer, CREATE DATA and OUTPUT DATA
# (in odd case, so that their echo is told) must run as the next commands.
HELD='WARNING: The file cut.spe holds fewer frames than its header says (1 of 2)'
printf 'INPUT DATA\nPRINCETON CCD FORMAT\ncut.spe\n2\ncreate datA\n5\n5\noutput datA\nKYTRO STANDARD FORMAT\nafter.kyt\nEXIT\nYES\n' > frame2.in
run_kytro frame2 30 -nogr -com -dim16x16
[ "$rc" -eq 1 ] || fail "frame2: exit status $rc, expected 1"
expect_count frame2.out "$HELD" 1
expect_count frame2.out 'ERROR: Value "2" refused for IMAGE NUMBER (Range: 1 to 1); the command is cancelled.' 1
expect_count frame2.out 'The file cut.spe could not be read' 0
[ -f after.kyt ] || fail "frame2: the commands after the refused answer did not run"
[ -f after.kyt ] && { kyt_items after.kyt | grep -Fq '(5, 5,' || fail "frame2: after.kyt is not the 5 x 5 data"; }

printf 'INPUT DATA\nPRINCETON CCD FORMAT\ncut.spe\n1\noutput datA\nKYTRO STANDARD FORMAT\nframe1.kyt\nEXIT\nYES\n' > frame1.in
run_kytro frame1 30 -nogr -com -dim16x16
[ "$rc" -eq 0 ] || fail "frame1: exit status $rc, expected 0"
expect_count frame1.out "$HELD" 1
if [ -f frame1.kyt ]; then
  # Frame 1, its first row at the top: reflected in Y.
  kyt_items frame1.kyt > items_frame1
  expect_line items_frame1 "(4, 3, [9.0, 10.0, 11.0, 12.0, 5.0, 6.0, 7.0, 8.0, 1.0, 2.0, 3.0, 4.0])"
else
  fail "frame1: frame1.kyt was not written"
fi

[ "$FAILURES" -eq 0 ]
