# The session log, the recorded macro and the sequence's output names, one
# table of places that open a file for the user: the file the current data
# were read from is replaced only on a second YES ("REPLACE THE INPUT FILE
# <name>?", NO the default), which keeps it byte for byte and says so; a
# script's name is taken as given, as for every writer; a new log or macro
# that the disk does not take leaves the old file of its name as it was,
# with no temporary file beside it, one line naming it and exit status 1;
# a keyboard sequence whose "#OUT" would name one of its inputs is not
# started, said and counted; and a file kept at the question at the
# keyboard is noted in the macro being recorded, whose replay keeps it too
# and does the rest of what was typed (within a sub-menu too); a command
# refused while a macro is recorded is left out of it.
. "$(dirname "$0")/e2e_lib.sh"

BYE='EXIT\nYES\n'
IN='INPUT DATA\nKYTRO STANDARD FORMAT\nimg.kyt\n'
printf 'CREATE DATA\n16\n16\nCADD\n5\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nimg.kyt\n%b' "$BYE" |
  "$KYTRO" -nogr -com -dim16x16 > made 2>&1
[ -s img.kyt ] || { fail "img.kyt was not made"; finish; }
cp img.kyt image.orig
printf '%s\n' '%!*\ BEGINNING OF IO MACRO FILE' '%!*\ END OF IO MACRO FILE' > seq.mac

# name | road (key: typed; com: the command stream) | file size limit in kB
# ("" none) | the lines | the file | what it must hold afterwards (orig: as
# it was; log or mac: the new log or macro) | exit status | the line said
# once ("" none)
CASES=(
  "log kept at NO" key "" "${IN}OPEN LOG\nimg.kyt\nNO\n" img.kyt orig 0
  "INFO: Nothing was written: img.kyt is kept as it was"
  "macro kept at NO" key "" "${IN}START MACRO\nimg.kyt\nNO\nSTOP MACRO\n" img.kyt orig 0
  "INFO: Nothing was written: img.kyt is kept as it was"
  "log replaces at YES" key "" "${IN}OPEN LOG\nimg.kyt\nYES\n" img.kyt log 0 ""
  "macro replaces at YES" key "" "${IN}START MACRO\nimg.kyt\nYES\nSTOP MACRO\n" img.kyt mac 0 ""
  "a script's log name" com "" "${IN}OPEN LOG\nimg.kyt\n" img.kyt log 0 ""
  "a script's macro name" com "" "${IN}START MACRO\nimg.kyt\nSTOP MACRO\n" img.kyt mac 0 ""
  "log the disk does not take" key 0 "OPEN LOG\nold.log\n" old.log orig 1
  "WARNING: Error in writing file old.log: File too large"
  "macro the disk does not take" key 0 "START MACRO\nold.mac\nSTOP MACRO\n" old.mac orig 1
  "WARNING: The macro file"
  "sequence onto its inputs" key ""
  "SEQUENCE\n1\n3\n1\nseq.mac\n2\n#IN\n\n\n\n\n\n\n#OUT\n\n\n\n\n\n.pmi\n" lys1_002.pmi orig 1
  "WARNING: The sequence is not started: an output (\"#OUT\") would replace its input file lys1_001.pmi"
)
for ((i = 0; i < ${#CASES[@]}; i += 8)); do
  name="${CASES[i]}" road="${CASES[i + 1]}" limit="${CASES[i + 2]}" lines="${CASES[i + 3]}"
  file="${CASES[i + 4]}" after="${CASES[i + 5]}" want="${CASES[i + 6]}" said="${CASES[i + 7]}"
  rm -rf run && mkdir run && cd run || exit 1
  cp ../img.kyt ../seq.mac .
  [ "$file" = img.kyt ] || printf 'the old file\n' > "$file"
  cp "$file" orig
  before=$(ls -A | tr '\n' ' ')
  printf '%b%b' "$lines" "$BYE" > in
  flag=""
  [ "$road" = com ] && flag=-com
  if [ -n "$limit" ]; then
    (ulimit -f "$limit" && exec "$KYTRO" -nogr $flag -dim16x16 < in 2>&1) | cat > out
    rc=${PIPESTATUS[0]}
  else
    "$KYTRO" -nogr $flag -dim16x16 < in > out 2>&1
    rc=$?
  fi
  [ "$rc" -eq "$want" ] || fail "$name: exit status $rc, expected $want"
  case "$after" in
    orig) cmp -s "$file" orig || fail "$name: $file was changed" ;;
    log) head -n 1 "$file" | grep -Fqx "INFO: Log file img.kyt opened" ||
      fail "$name: $file is no log" ;;
    mac) head -n 1 "$file" | grep -Fqx '%!*\ BEGINNING OF IO MACRO FILE' ||
      fail "$name: $file is no macro" ;;
  esac
  # The question is the user's alone, and only about the input file.
  asked=$(grep -Fc "REPLACE THE INPUT FILE img.kyt?" out)
  if [ "$road" = key ] && [ "$file" = img.kyt ]; then
    [ "$asked" -ge 1 ] || fail "$name: img.kyt was replaced unasked"
  else
    [ "$asked" -eq 0 ] || fail "$name: asked about img.kyt"
  fi
  [ -z "$said" ] || expect_count out "$said" 1
  # No temporary file left beside the user's files.
  now=$(ls -A | grep -v -x -e in -e out | tr '\n' ' ')
  [ "$now" = "$before" ] || fail "$name: the folder holds $now, expected $before"
  cd .. || exit 1
done
# A file the user kept at the question before it is replaced is noted in
# the macro being recorded after the command's answers: played back (where
# a script's name is taken as given), the macro keeps the file byte for
# byte and runs the command around it and those after it as typed.
rm -rf run && mkdir run && cd run || exit 1
cp ../img.kyt . && cp img.kyt orig
TIF='OUTPUT DATA\nTIFF INTEGERS\nimg.kyt\n2 BYTE UNSIGNED INTEGERS\n\n\n'
printf '%b' "START MACRO\nrec.mac\n${IN}${TIF}NO\nSTATISTICS\nSTOP MACRO\n$BYE" > in
timeout 120 "$KYTRO" -nogr -dim16x16 < in > out 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "recording a NO: exit status $rc, expected 0"
expect_count out "INFO: Nothing was written: img.kyt is kept as it was" 1
expect_count out "INFO: Recorded in the macro: played back, it keeps img.kyt too" 1
tail -n 3 rec.mac | head -n 2 | tr '\n' '|' | grep -Fqx '%!*\ KEPT AT THE QUESTION: img.kyt|STATISTICS|' ||
  fail "the kept file is not noted after the command's answers: $(tail -n 3 rec.mac | tr '\n' '|')"
grep -Fqx "TIFF INTEGERS" rec.mac || fail "the command kept at NO was not recorded"
printf '%b' "$BYE" > in
timeout 120 "$KYTRO" -nogr -dim16x16 -macrec.mac < in > out 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the recorded NO played back: exit status $rc, expected 0"
cmp -s img.kyt orig || fail "the recorded NO played back replaced img.kyt"
expect_count out "INFO: Nothing was written: img.kyt is kept, as when the macro was recorded" 1
expect_text out "INFO: Statistics of the Region of Interest (ROI):"
# Played where the file has gone since it was read: named as gone.
sed -i 's/^OUTPUT DATA$/$rm img.kyt\n&/' rec.mac
printf '%b' "$BYE" > in
timeout 120 "$KYTRO" -nogr -dim16x16 -macrec.mac < in > out 2>&1
[ ! -e img.kyt ] || fail "the recorded NO played back after img.kyt went wrote img.kyt"
expect_count out "INFO: Nothing was written: img.kyt, kept when the macro was recorded, is gone" 1
expect_no_text out "img.kyt is kept"
cd .. || exit 1
# Within a sub-menu: FIT's POWDER DIFFRACTION puts its scan into the memory
# before the file is kept at the question; played back, the macro does the
# same, and the profile written after it is the one the typed lines wrote.
rm -rf run && mkdir run && cd run || exit 1
cp ../img.kyt . && cp img.kyt orig
STORED="${IN}STORE\nFIT\nRADIAL PROFILE\n1\n8\n8\n"
AFTER='EXIT\nEXCHANGE\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nprof.kyt\n'
PD='POWDER DIFFRACTION\n\n\n\n\n\n\n\n\nimg.kyt\nNO\n'
printf '%b' "START MACRO\nrec.mac\n${STORED}${PD}${AFTER}STOP MACRO\n$BYE" > in
timeout 120 "$KYTRO" -nogr -dim16x16 < in > out 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "recording a NO in FIT: exit status $rc, expected 0"
expect_count out "INFO: Recorded in the macro: played back, it keeps img.kyt too" 1
for line in FIT "RADIAL PROFILE" "POWDER DIFFRACTION" '%!*\ KEPT AT THE QUESTION: img.kyt' \
  EXIT EXCHANGE prof.kyt; do
  grep -Fqx "$line" rec.mac || fail "\"$line\" of the recording in FIT is not in the macro"
done
mv prof.kyt typed.kyt
printf '%b' "$BYE" > in
timeout 120 "$KYTRO" -nogr -dim16x16 -macrec.mac < in > out 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the recording in FIT played back: exit status $rc, expected 0"
cmp -s img.kyt orig || fail "the recording in FIT played back replaced img.kyt"
cmp -s prof.kyt typed.kyt || fail "the recording in FIT played back wrote another prof.kyt"
cd .. || exit 1
# A command refused while a macro is recorded is taken out of it, all its
# lines, as the player would refuse it there, but for an assignment typed
# before it at the prompt, which was carried out: played back, the macro
# runs to its end and writes what was typed after the refusals.
rm -rf run && mkdir run && cd run || exit 1
REFUSED='##SIDE = 4\nCLOSE LOG\nDEDUCE FILE SEQUENCE\nnofile\nother\n'
MADE='CREATE DATA\n##SIDE\n4\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nafter.kyt\n'
printf '%b' "START MACRO\nrec.mac\n${REFUSED}${MADE}STOP MACRO\n$BYE" > in
timeout 120 "$KYTRO" -nogr -dim16x16 < in > out 2>&1
expect_count out "WARNING: Log file is not open" 1
for line in "CLOSE LOG" "DEDUCE FILE SEQUENCE" nofile other; do
  grep -Fqx "$line" rec.mac && fail "the refused \"$line\" was recorded"
done
grep -Fqx "after.kyt" rec.mac || fail "the command after the refusals was not recorded"
grep -Fqx "##SIDE = 4" rec.mac || fail "the assignment before the refusal was not recorded"
rm after.kyt
printf '%b' "$BYE" > in
timeout 120 "$KYTRO" -nogr -dim16x16 -macrec.mac < in > out 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the macro recorded around refusals played back: exit status $rc, expected 0"
[ -s after.kyt ] || fail "the macro recorded around refusals played back wrote no after.kyt"
expect_no_text out "Macro automatically terminated"
cd .. || exit 1
finish
