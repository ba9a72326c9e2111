# Files no writer may take, on every road (typed at the keyboard, the
# command stream, a played macro): a file the program holds open for
# writing (the log; a macro being recorded) and a pair whose two names lead
# to one file (BINARY's ".info" header, a BSL header, each a link onto its
# data file).  Each is refused with its reason, the run is counted (exit
# status 1) and the user's file is left byte for byte; the file the program
# holds stays what it is.  The current data's file, typed at the keyboard,
# is asked about by every writer (OUTPUT DATA in 3CAM, MCA FORMAT and SPREAD
# SHEET among them), and NO keeps it; a script's name is taken as given.
. "$(dirname "$0")/e2e_lib.sh"

BYE='EXIT\nYES\n'
printf 'CREATE DATA\n16\n16\nCADD\n5\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nimg.kyt\n%b' "$BYE" |
  "$KYTRO" -nogr -com -dim16x16 > made 2>&1
[ -s img.kyt ] || { fail "img.kyt was not made"; finish; }
IN='INPUT DATA\nKYTRO STANDARD FORMAT\nimg.kyt\n'
KYT='OUTPUT DATA\nKYTRO STANDARD FORMAT\n'
BIN='OUTPUT DATA\nBINARY (UNFORMATTED)\nout.bin\n\n\n\n\n\n'

# name | the lines, typed | the lines of a script (the command stream and a
# played macro) | the user's file, kept byte for byte | the program's own
# file and the line it begins with ("" none) | the line said once
CASES=(
  "an output onto the log"
  "OPEN LOG\nwork.log\n${IN}${KYT}work.log\nCLOSE LOG\n"
  "OPEN LOG\nwork.log\n${IN}${KYT}work.log\nCLOSE LOG\n"
  img.kyt work.log "INFO: Log file work.log opened"
  "WARNING: Error in opening file work.log: it is the log file being written"
  "the log onto the macro being recorded"
  "START MACRO\nrec.mac\nOPEN LOG\nrec.mac\nother.log\nSTOP MACRO\n"
  "START MACRO\nrec.mac\nOPEN LOG\nrec.mac\nSTOP MACRO\n"
  img.kyt rec.mac '%!*\ BEGINNING OF IO MACRO FILE'
  "WARNING: Error in opening file rec.mac: it is the macro file being recorded"
  "a macro onto the log"
  "OPEN LOG\nwork.log\nSTART MACRO\nwork.log\nother.mac\nSTOP MACRO\n"
  "OPEN LOG\nwork.log\nSTART MACRO\nwork.log\n"
  img.kyt work.log "INFO: Log file work.log opened"
  "WARNING: Error in opening file work.log: it is the log file being written"
  "BINARY whose header is a link onto it"
  "${IN}${BIN}" "${IN}${BIN}" out.bin "" ""
  "WARNING: Error in opening file out.bin: the data file and its header file are one file"
  "a BSL header that is a link onto its data file"
  "${IN}OUTPUT DATA\nBSL FORMAT\nA01000.BSL\nB01000.BSL\n"
  "${IN}OUTPUT DATA\nBSL FORMAT\nA01000.BSL\n" A01001.BSL "" ""
  "the data file and its header file are one file"
)
for road in key com mac; do
  for ((i = 0; i < ${#CASES[@]}; i += 7)); do
    name="$road: ${CASES[i]}" typed="${CASES[i + 1]}" scripted="${CASES[i + 2]}"
    kept="${CASES[i + 3]}" own="${CASES[i + 4]}" first="${CASES[i + 5]}" said="${CASES[i + 6]}"
    rm -rf run && mkdir run && cd run || exit 1
    cp ../img.kyt .
    [ "$kept" = img.kyt ] || cp img.kyt "$kept"
    case "$kept" in
      out.bin) ln -s out.bin out.bin.info ;;
      A01001.BSL) ln -s A01001.BSL A01000.BSL ;;
    esac
    cp "$kept" orig
    case "$road" in
      key) printf '%b%b' "$typed" "$BYE" > in
        "$KYTRO" -nogr -dim16x16 < in > out 2>&1 ;;
      com) printf '%b%b' "$scripted" "$BYE" > in
        "$KYTRO" -nogr -com -dim16x16 < in > out 2>&1 ;;
      mac) { printf '%s\n' '%!*\ BEGINNING OF IO MACRO FILE'
             printf '%b' "$scripted"
             printf '%s\n' '%!*\ END OF IO MACRO FILE'; } > play.mac
        printf '%b' "$BYE" > in
        "$KYTRO" -nogr -dim16x16 -macplay.mac < in > out 2>&1 ;;
    esac
    rc=$?
    [ "$rc" -eq 1 ] || fail "$name: exit status $rc, expected 1"
    cmp -s "$kept" orig || fail "$name: $kept was changed"
    if [ -n "$own" ] && [ -e "$own" ]; then
      head -n 1 "$own" | grep -Fqx -- "$first" || fail "$name: $own is no longer the program's own"
    fi
    case "$kept" in
      out.bin) [ -L out.bin.info ] || fail "$name: the link out.bin.info was replaced" ;;
      A01001.BSL) [ -L A01000.BSL ] || fail "$name: the link A01000.BSL was replaced" ;;
    esac
    expect_count out "$said" 1
    cd .. || exit 1
  done
done

# The current data's file given to the writers that asked nothing: typed,
# asked and kept at NO (no failure); from the command stream, replaced.
for format in "3CAM\nimg.kyt\nYES\n1\n" "MCA FORMAT\nimg.kyt\n\n" "SPREAD SHEET\nYES\nimg.kyt\n"; do
  for road in key com; do
    name="$road: $(printf '%b' "$format" | head -n 1)"
    rm -rf run && mkdir run && cd run || exit 1
    cp ../img.kyt orig && cp orig img.kyt
    flag="" answer="NO\n"
    [ "$road" = com ] && flag=-com answer=""
    printf '%bOUTPUT DATA\n%b%b%b' "$IN" "$format" "$answer" "$BYE" > in
    "$KYTRO" -nogr $flag -dim16x16 < in > out 2>&1
    rc=$?
    [ "$rc" -eq 0 ] || fail "$name: exit status $rc, expected 0"
    if [ "$road" = key ]; then
      cmp -s img.kyt orig || fail "$name: img.kyt was replaced"
      expect_count out "REPLACE THE INPUT FILE img.kyt?" 1
      expect_count out "INFO: Nothing was written: img.kyt is kept as it was" 1
    else
      cmp -s img.kyt orig && fail "$name: the script's name was not written"
      expect_no_text out "REPLACE THE INPUT FILE"
    fi
    cd .. || exit 1
  done
done
finish
