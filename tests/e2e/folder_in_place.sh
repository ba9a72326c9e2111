# A data file and its header file in a folder that takes no new file (mode
# 555), written by an ordinary user (root drops to nobody): where both files
# may be written they are both replaced in place; where either may not (it
# is missing, or read-only) neither is touched, one line names the file
# that cannot be written and why, one line says the pair is left as it was,
# and the run ends with exit status 1.
. "$(dirname "$0")/e2e_lib.sh"

if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || { echo "SKIPPED: setpriv is needed to run as nobody"; exit 77; }
  AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  AS_USER=()
fi
chmod 755 "$WORK"
chmod 777 "$HOME"

DATA='CREATE DATA\n128\n128\nCADD\n5\nOUTPUT DATA\nHEADER FILES\n'
BYE='STATISTICS\nEXIT\nYES\n'
# format | data file | header file | the answers after the format
FORMATS=(
  "BINARY (UNFORMATTED)" old.bin old.bin.info 'd/old.bin\n\n\n\n\n\n'
  "4-BYTE INTEGERS" old.i4 old.i4.info 'd/old.i4\n\n\n\n\n\n'
  "BSL FORMAT" A01001.BSL A01000.BSL 'd/A01000.BSL\n'
)
# case | data file's mode | header file's mode (- for no file) | the file
# named in the warning (data or header)
CASES=(
  "both writable" 666 666 ""
  "no header file" 666 - header
  "read-only header file" 666 444 header
  "no data file" - 666 data
  "read-only data file" 444 666 data
)

for ((f = 0; f < ${#FORMATS[@]}; f += 4)); do
  format="${FORMATS[f]}" data="${FORMATS[f + 1]}" header="${FORMATS[f + 2]}"
  answers="${FORMATS[f + 3]}"
  for ((c = 0; c < ${#CASES[@]}; c += 4)); do
    name="${CASES[c]}" data_mode="${CASES[c + 1]}" header_mode="${CASES[c + 2]}"
    named="${CASES[c + 3]}"
    row="$format, $name"
    [ -d d ] && chmod 755 d
    rm -rf d && mkdir d
    [ "$data_mode" = - ] || { printf 'old data' > "d/$data" && chmod "$data_mode" "d/$data"; }
    [ "$header_mode" = - ] ||
      { printf 'old header' > "d/$header" && chmod "$header_mode" "d/$header"; }
    chmod 555 d
    printf '%b' "${DATA}OUTPUT DATA\n$format\n$answers$BYE" > in
    "${AS_USER[@]}" "$KYTRO" -nogr -com -dim128x128 < in > out 2>&1
    rc=$?
    contents() { [ -f "d/$1" ] && head -c 10 "d/$1" | tr -d '\0'; }
    if [ -z "$named" ]; then
      [ "$rc" -eq 0 ] || fail "$row: exit status $rc, expected 0"
      [ "$(contents "$data")" != "old data" ] || fail "$row: the data file was not replaced"
      [ "$(contents "$header")" != "old header" ] || fail "$row: the header file was not replaced"
      expect_no_text out WARNING
    else
      [ "$rc" -eq 1 ] || fail "$row: exit status $rc, expected 1"
      if [ "$data_mode" = - ]; then
        [ ! -e "d/$data" ] || fail "$row: a data file was made"
      else
        [ "$(contents "$data")" = "old data" ] || fail "$row: the old data file was changed"
      fi
      if [ "$header_mode" = - ]; then
        [ ! -e "d/$header" ] || fail "$row: a header file was made"
      else
        [ "$(contents "$header")" = "old header" ] || fail "$row: the old header file was changed"
      fi
      file="d/$data"
      [ "$named" = header ] && file="d/$header"
      n=$(grep -F -- "$file" out | grep -Fc "Permission denied")
      [ "$n" -eq 1 ] || fail "$row: $n lines name $file with \"Permission denied\""
      expect_count out "are left as they were" 1
      expect_no_text out "has been written in place"
    fi
    expect_text out "INFO: Statistics of the Region of Interest (ROI):"
    [ "$(ls -A d | grep -c kytro-)" -eq 0 ] || fail "$row: a temporary file was left"
  done
done
chmod 755 d
finish
