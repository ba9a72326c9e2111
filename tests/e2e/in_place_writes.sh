# Every writer of the output menu into a folder that takes no new file
# (mode 555) beside a file it may write (666), run by an ordinary user (root
# drops to nobody), on a small file system of its own.  With room, the file
# is written in place and the run ends with exit status 0.  With the file
# system full, a file whose new version does not fit in the room the old
# one holds is left byte for byte as it was, one line names it with the
# reason, no line says it was written in place, and the run ends with exit
# status 1; one that fits is the same new file as with room.
. "$(dirname "$0")/e2e_lib.sh"

if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || { echo "SKIPPED: setpriv is needed to run as nobody"; exit 77; }
  AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  AS_USER=()
fi
chmod 755 "$WORK"
chmod 777 "$HOME"

mkdir m
if ! mount -t tmpfs -o size=512k,mode=755 tmpfs m 2> /dev/null; then
  echo "SKIPPED: mount of a small tmpfs not permitted"
  exit 77
fi
trap 'chmod 755 "$WORK/m/d" 2> /dev/null; umount "$WORK/m" 2> /dev/null; rm -rf "$WORK"' EXIT

DATA='CREATE DATA\n128\n128\nCADD\n5\n'
NEXT='STATISTICS\n'
BYE='EXIT\nYES\n'
RAN='INFO: Statistics of the Region of Interest (ROI):'
# format | file | the answers after the format, {} standing for the file
CASES=(
  "KYTRO STANDARD FORMAT" old.kyt '{}\n'
  "TIFF INTEGERS" old.tif '{}\n2 BYTE UNSIGNED INTEGERS\n\n\n'
  "BINARY (UNFORMATTED)" old.bin '{}\n\n\n\n\n\n'
  "4-BYTE INTEGERS" old.i4 '{}\n\n\n\n\n\n'
  "DENZO MAR FORMAT" old.cor '{}\n\n\n\n\n'
  '"TAVRO" FORMAT' old.tdf '{}\n'
  "COMPRESSED DIFFRACTION DATA" old.cdd '{}\n'
  "CURVINO" old.cvn '{}\nYES\n1\n'
  "GSAS" old.gsas '{}\nYES\n1\n'
  "PowderCIF" old.cif '{}\nYES\n1\n'
  "3CAM" old.3cam '{}\nYES\n1\n'
  "MCA FORMAT" old.mca '{}\n\n'
  "SPREAD SHEET" old.spr 'YES\n{}\n'
  "BSL FORMAT" A01000.BSL '{}\n'
  "HUFFMAN" old.huf '{}\n\n\n'
)
old=$(head -c 3000 /dev/zero | tr '\0' o)

# place FULL: the folder m/d anew with the old file (and, for BSL, its data
# file), the rest of the file system taken when FULL, the folder closed.
place() {
  chmod 755 m/d 2> /dev/null
  rm -rf m/d m/fill && mkdir m/d
  printf '%s' "$old" > "m/d/$name"
  [ "$format" = "BSL FORMAT" ] && printf 'values' > m/d/A01001.BSL
  # The binary formats write a header file beside the data file.
  case "$name" in *.bin | *.i4) printf 'old header' > "m/d/$name.info" ;; esac
  chmod 666 m/d/*
  [ -n "$1" ] && { head -c 1M /dev/zero > m/fill; } 2> /dev/null
  chmod 555 m/d
}

run() {
  printf '%b' "${DATA}OUTPUT DATA\n$format\n${answers//\{\}/m/d/$name}$NEXT$BYE" > in
  "${AS_USER[@]}" "$KYTRO" -nogr -com -dim128x128 < in > out 2>&1
  rc=$?
}

refused=0
for ((i = 0; i < ${#CASES[@]}; i += 3)); do
  format="${CASES[i]}" name="${CASES[i + 1]}" answers="${CASES[i + 2]}"
  # With room: written in place, whole.
  place ""
  run
  [ "$rc" -eq 0 ] || { fail "$format, with room: exit status $rc, expected 0"; tail -n 20 out >&2; }
  printf '%s' "$old" | cmp -s - "m/d/$name" && fail "$format, with room: the file was not written"
  expect_text out "the file is written in place"
  expect_no_text out "Error in"
  cp "m/d/$name" new
  [ "$format" = "BSL FORMAT" ] && cp m/d/A01001.BSL new_data

  # The file system full: left as it was, or the same new file where it fits.
  place full
  run
  row="$format, file system full"
  if printf '%s' "$old" | cmp -s - "m/d/$name"; then
    refused=$((refused + 1))
    [ "$rc" -eq 1 ] || fail "$row: exit status $rc after a refused write, expected 1"
    named="m/d/$name"
    [ "$format" = "BSL FORMAT" ] && named="m/d/A0100"
    n=$(grep -F -- "$named" out | grep -Fc "No space left on device")
    [ "$n" -eq 1 ] || { fail "$row: $n lines name $named with the reason"; tail -n 20 out >&2; }
    [ "$format" = "BSL FORMAT" ] &&
      { [ "$(cat m/d/A01001.BSL)" = values ] || fail "$row: BSL data file changed"; }
  else
    cmp -s new "m/d/$name" || fail "$row: the file is neither the old one nor the new one"
    [ "$rc" -eq 0 ] || fail "$row: exit status $rc after a whole write, expected 0"
    [ "$format" = "BSL FORMAT" ] &&
      { cmp -s new_data m/d/A01001.BSL || fail "$row: the BSL data file is not the new one"; }
  fi
  expect_no_text out "has been written in place"
  expect_text out "$RAN"
  [ "$(ls -A m/d | grep -c kytro-)" -eq 0 ] || fail "$row: a temporary file was left"
done
# The image formats at least do not fit in one page.
[ "$refused" -ge 8 ] || fail "only $refused writes were refused on the full file system"
finish
