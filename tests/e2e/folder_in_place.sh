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

# The files kept open from one command to the next (the log, a recorded
# macro), in a folder that takes no new file beside an old file that may be
# written: what the file holds once it is closed is the whole of what was
# written into it, from its first line to its last.
WORKED='CREATE DATA\n16\n16\nCADD\n5\nSTATISTICS\n'
# file | the lines | its first line | a line from the middle | its last line
KEPT=(
  w.log "OPEN LOG\nd/w.log\n${WORKED}CLOSE LOG\n" "INFO: Log file d/w.log opened"
  "INFO: Statistics of the Region of Interest (ROI):" "CLOSE LOG"
  w.mac "START MACRO\nd/w.mac\n${WORKED}STOP MACRO\n" '%!*\ BEGINNING OF IO MACRO FILE'
  STATISTICS '%!*\ END OF IO MACRO FILE'
)
for ((k = 0; k < ${#KEPT[@]}; k += 5)); do
  file="${KEPT[k]}" lines="${KEPT[k + 1]}" first="${KEPT[k + 2]}" middle="${KEPT[k + 3]}"
  last="${KEPT[k + 4]}"
  row="$file in place"
  [ -d d ] && chmod 755 d
  rm -rf d && mkdir d
  printf 'the old file\n' > "d/$file" && chmod 666 "d/$file"
  chmod 555 d
  printf '%b%b' "$lines" "$BYE" > in
  "${AS_USER[@]}" timeout 120 "$KYTRO" -nogr -com -dim16x16 < in > out 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "$row: exit status $rc, expected 0"
  expect_count out "takes no new file; the file is written in place" 1
  head -n 1 "d/$file" | grep -Fqx -- "$first" || fail "$row: it does not begin with \"$first\""
  grep -Fq -- "$middle" "d/$file" || fail "$row: \"$middle\" is missing"
  [ "$(grep -v '^ *$' "d/$file" | tail -n 1)" = "$last" ] || fail "$row: it does not end with \"$last\""
  expect_no_text "d/$file" "the old file"
  [ "$(ls -A d)" = "$file" ] || fail "$row: the folder holds $(ls -A d | tr '\n' ' ')"
done
chmod 755 d
finish
