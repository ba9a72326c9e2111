# Files no writer may take, on every road (typed at the keyboard, the
# command stream, a played macro, the window): a file the program holds
# open for writing (the log; a macro being recorded) or reads its commands
# from (the macro being played; the file on standard input) and a pair whose two names lead
# to one file (BINARY's ".info" header, a BSL header, each a link onto its
# data file), and a name the program makes from the user's (a ".info"
# header, a BSL data file) that is a link onto the current data's file.  Each is refused with its reason, the run is counted (exit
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
  "BINARY whose header is a link onto the current data's file"
  "${IN}${BIN}" "${IN}${BIN}" img.kyt "" ""
  "WARNING: Error in opening file out.bin.info: it is a file the current data were read from"
  "BINARY whose header is a link onto the open log"
  "OPEN LOG\nwork.log\n${IN}${BIN}CLOSE LOG\n" "OPEN LOG\nwork.log\n${IN}${BIN}CLOSE LOG\n"
  img.kyt work.log "INFO: Log file work.log opened"
  "WARNING: Error in opening file out.bin.info: it is the log file being written"
  "a BSL data file that is a link onto the current data's file"
  "${IN}OUTPUT DATA\nBSL FORMAT\nB01000.BSL\nC01000.BSL\n"
  "${IN}OUTPUT DATA\nBSL FORMAT\nB01000.BSL\n" img.kyt "" ""
  "WARNING: Error in opening file B01001.BSL: it is a file the current data were read from"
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
    # A name the program makes from the user's, a link onto the image read.
    case "${CASES[i]}" in
      BINARY*"current data's file") ln -s img.kyt out.bin.info ;;
      BINARY*"open log") ln -s work.log out.bin.info ;;
      *"BSL data file"*"current data's file") ln -s img.kyt B01001.BSL ;;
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
    case "${CASES[i]}" in
      BINARY*"current data's file") [ -L out.bin.info ] || fail "$name: out.bin.info was replaced" ;;
      *"BSL data file"*"current data's file") [ -L B01001.BSL ] || fail "$name: B01001.BSL was replaced" ;;
    esac
    expect_no_text out "REPLACE THE INPUT FILE"
    expect_count out "$said" 1
    cd .. || exit 1
  done
done

# The files the program reads its commands from are held as the log is:
# the macro being played (the start-up macro, one that MACRO or a SEQUENCE
# plays, the window's start-up macro) and the regular file standard input
# reads (the command stream, typed lines from a file, the window's command
# stream).  An output, a log or a recording named after one, by its name
# or through a link (symbolic or hard), is refused in one line, counted
# (exit status 1), and the file is left byte for byte.
# source | the file held | the reason said
SOURCES=(
  mac p.mac "it is the macro file being played"
  called c.mac "it is the macro file being played"
  sequence s.mac "it is the macro file being played"
  com cmds.txt "it is the file standard input is read from"
  stdin cmds.txt "it is the file standard input is read from"
  wmac w.mac "it is the macro file being played"
  wcom cmds.txt "it is the file standard input is read from"
)
HEAD='%!*\\ BEGINNING OF IO MACRO FILE\n'
END='%!*\\ END OF IO MACRO FILE\n'
window=no
if command -v Xvfb > /dev/null; then start_xvfb && window=yes; fi
for ((s = 0; s < ${#SOURCES[@]}; s += 3)); do
  source="${SOURCES[s]}" held="${SOURCES[s + 1]}" reason="${SOURCES[s + 2]}"
  case "$source" in w*) [ "$window" = yes ] || continue ;; esac
  for write in output log record; do
    for spelling in direct soft hard; do
      name="$source: $write onto $held ($spelling)"
      rm -rf run && mkdir run && cd run || exit 1
      cp ../img.kyt .
      target="$held"
      [ "$spelling" = direct ] || target="$spelling.lnk"
      # The lines that name the held file, and the answer a typed line
      # gives when its name is refused and asked again.
      case "$source:$write" in
        w*:output) lines="IMAGE PROCESSING (GENERAL)\nINPUT\nimg.kyt\nOUTPUT\nKYTRO FORMAT\nNO\n$target\nEXIT\n" ;;
        w*:log) lines="MACROS / LOG FILE\nOPEN LOG FILE\nNO\n$target\nEXIT\n" ;;
        w*:record) lines="MACROS / LOG FILE\nCREATE MACRO\nNO\n$target\nEXIT\n" ;;
        *:output) lines="${IN}${KYT}$target\n" ;;
        stdin:log) lines="OPEN LOG\n$target\nother.log\n" ;;
        stdin:record) lines="START MACRO\n$target\nother.mac\nSTOP MACRO\n" ;;
        *:log) lines="OPEN LOG\n$target\n" ;;
        *:record) lines="START MACRO\n$target\n" ;;
      esac
      bye="$BYE"
      case "$source" in w*) bye='EXIT KYTRO\nYES\n' ;; esac
      case "$source" in
        mac | called | sequence | wmac) printf '%b%b%b' "$HEAD" "$lines" "$END" > "$held" ;;
        *) printf '%b%b' "$lines" "$bye" > "$held" ;;
      esac
      case "$spelling" in
        soft) ln -s "$held" soft.lnk ;;
        hard) ln "$held" hard.lnk ;;
      esac
      cp "$held" orig
      case "$source" in
        mac) printf '%b' "$BYE" | "$KYTRO" -nogr -dim16x16 "-mac$held" > out 2>&1 ;;
        called) printf 'MACRO\n%s\n%b' "$held" "$BYE" | "$KYTRO" -nogr -dim16x16 > out 2>&1 ;;
        sequence) printf 'SEQUENCE\n1\n2\n1\n%s\n0\n%b' "$held" "$BYE" |
          "$KYTRO" -nogr -dim16x16 > out 2>&1 ;;
        com) "$KYTRO" -nogr -com -dim16x16 < "$held" > out 2>&1 ;;
        stdin) "$KYTRO" -nogr -dim16x16 < "$held" > out 2>&1 ;;
        wmac) timeout 120 "$KYTRO" -dim64x64 "-mac$held" < /dev/null > out 2>&1 ;;
        wcom) timeout 120 "$KYTRO" -dim64x64 -com < "$held" > out 2>&1 ;;
      esac
      rc=$?
      if grep -Fq "problem opening the graphics output window" out; then
        echo "$name: no window: skipped"
        cd .. || exit 1
        continue
      fi
      [ "$rc" -eq 1 ] || fail "$name: exit status $rc, expected 1"
      cmp -s "$held" orig || fail "$name: $held was changed"
      [ "$spelling" != soft ] || [ -L soft.lnk ] || fail "$name: the link soft.lnk was replaced"
      expect_count out "$reason" 1
      expect_count out "$target: $reason" 1
      cd .. || exit 1
    done
  done
done

# A start-up macro named beside the command stream is never played: its
# file is no held file, and a log opened on it is written.
rm -rf run && mkdir run && cd run || exit 1
printf '%bTITLE\nFROMMACRO\n%b' "$HEAD" "$END" > m.mac
printf 'OPEN LOG\nm.mac\n%b' "$BYE" > cmds.txt
"$KYTRO" -nogr -dim16x16 -macm.mac -com < cmds.txt > out 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "start-up macro beside the command stream: exit status $rc, expected 0"
expect_no_text out "it is the macro file being played"
grep -q "Log file m.mac opened" m.mac || fail "start-up macro beside the command stream: no log written on m.mac"
cd .. || exit 1

# Every file an input read is the current data's file, and the files go
# with the data to the memory and back (data changed without a file read
# keep their files, stored over the very values the memory held or not):
# typed at the keyboard, each is asked about and NO keeps it byte for byte;
# the file whose data are no longer the current data is written unasked.
# name | the lines before the output | the file asked about | the file not
# asked about ("" none)
MAKE='CREATE DATA\n16\n16\nCADD\n5\nOUTPUT DATA\nBSL FORMAT\nA01000.BSL\nOUTPUT DATA\nBINARY (UNFORMATTED)\nin.bin\n\n\n\n\n\nCADD\n1\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nb.kyt\n'
INA='INPUT DATA\nKYTRO STANDARD FORMAT\nimg.kyt\n'
INB='INPUT DATA\nKYTRO STANDARD FORMAT\nb.kyt\n'
READ=(
  "a BSL header's data file" 'INPUT DATA\nBSL FORMAT\nA01000.BSL\n\n\n' A01001.BSL ""
  "a BSL header" 'INPUT DATA\nBSL FORMAT\nA01000.BSL\n\n\n' A01000.BSL ""
  "BINARY's .info" 'INPUT DATA\nBINARY (UNFORMATTED)\nin.bin\n\n\n\n\n\n' in.bin.info ""
  "BINARY's data file" 'INPUT DATA\nBINARY (UNFORMATTED)\nin.bin\n\n\n\n\n\n' in.bin ""
  "a Fuji plate's pixels" 'INPUT DATA\nFUJI BAS-2000\np.inf\n' p.img ""
  "a Fuji plate's header" 'INPUT DATA\nFUJI BAS-2000\np.inf\n' p.inf ""
  "after EXCHANGE twice" "${INA}EXCHANGE\n${INB}EXCHANGE\n" img.kyt b.kyt
  "after EXCHANGE once" "${INA}EXCHANGE\n${INB}EXCHANGE\nEXCHANGE\n" b.kyt img.kyt
  "after STORE and RECALL" "${INA}STORE\n${INB}RECALL\n" img.kyt b.kyt
  "after STORE, a change and RECALL" "${INA}STORE\nCADD\n1\nRECALL\n" img.kyt ""
  "after STORE of data changed back to the memory's values, and RECALL"
  "${INA}STORE\n${INB}CADD\n-1\nSTORE\nRECALL\n" b.kyt img.kyt
  "a result worked out into the memory" "${INA}STORE\n${INB}BLUR\n\n\nEXCHANGE\n" b.kyt img.kyt
  "a result worked out into the memory before another input"
  "${INA}BLUR\n\n\n${INB}EXCHANGE\n" img.kyt b.kyt
)
for ((i = 0; i < ${#READ[@]}; i += 4)); do
  name="${READ[i]}" lines="${READ[i + 1]}" asked="${READ[i + 2]}" unasked="${READ[i + 3]}"
  rm -rf run && mkdir run && cd run || exit 1
  cp ../img.kyt .
  printf '%b%b' "$MAKE" "$BYE" | timeout 120 "$KYTRO" -nogr -com -dim16x16 > made 2>&1
  # A Fuji plate: the ".inf" header (16 x 16 pixels of 16 bits) and its
  # ".img" pixels.
  printf 'BAS2000\nplate\nx\n100\n100\n16\n16\n16\n400\n4\n' > p.inf
  head -c 512 /dev/zero | tr '\0' '\1' > p.img
  cp "$asked" orig
  printf '%bOUTPUT DATA\nKYTRO STANDARD FORMAT\n%s\nNO\n' "$lines" "$asked" > in
  [ -z "$unasked" ] || printf 'OUTPUT DATA\nKYTRO STANDARD FORMAT\n%s\n' "$unasked" >> in
  printf '%b' "$BYE" >> in
  [ -z "$unasked" ] || cp "$unasked" unasked.orig
  timeout 120 "$KYTRO" -nogr -dim16x16 < in > out 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc, expected 0"
  cmp -s "$asked" orig || fail "$name: $asked was replaced"
  expect_count out "REPLACE THE INPUT FILE $asked?" 1
  expect_count out "INFO: Nothing was written: $asked is kept as it was" 1
  if [ -n "$unasked" ]; then
    expect_no_text out "REPLACE THE INPUT FILE $unasked?"
    cmp -s "$unasked" unasked.orig && fail "$name: $unasked was not written"
  fi
  cd .. || exit 1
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
