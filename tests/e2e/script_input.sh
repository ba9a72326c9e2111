# Scripts that cannot be carried out as written: a data file that cannot be
# opened, input that ends inside a command, a macro made for the graphical
# menus without a window, and output of a region holding infinite values.
# Each ends the command it meets in order, lets the script's next lines be
# read as commands again, and gives exit status 1 where work was left
# undone.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"

# A file that cannot be opened under -com: one warning, the next line is a
# command again, the data are created and written, and the run says it
# failed.
printf 'INPUT DATA\nTIFF\nnothere.tif\nSTATISTICS\nCREATE DATA\n64\n64\nOUTPUT DATA\nKYTRO STANDARD FORMAT\ng.kyt\nEXIT\nYES\n' |
  "$KYTRO" -nogr -dim64x64 -com > out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "exit status $rc after a file that cannot be opened, expected 1"
expect_count out "WARNING: Error in opening file: nothere.tif" 1
expect_no_text out "DATA FILE NAME [STATISTICS]"
expect_no_text out "Please retype name"
expect_text out "Main menu: ENTER COMMAND [IMAGE]:STATISTICS"
[ -f g.kyt ] || fail "g.kyt not written after the failed input"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"

# Every reader that asks for its file until one opens gives up once under a
# script (the answers before the name, where a reader asks any, first).
while IFS='|' read -r format before; do
  rm -f g.kyt
  printf 'INPUT DATA\n%s\n%snothere.img\nCREATE DATA\n64\n64\nOUTPUT DATA\nKYTRO STANDARD FORMAT\ng.kyt\nEXIT\nYES\n' \
    "$format" "$before" | "$KYTRO" -nogr -dim64x64 -com > out 2>&1
  rc=$?
  [ $rc -eq 1 ] || fail "$format: exit status $rc, expected 1"
  expect_count out "WARNING: Error in opening file: nothere.img" 1
  expect_no_text out "etype name"
  [ -f g.kyt ] || fail "$format: g.kyt not written after the failed input"
done <<'TABLE'
TAVRO|
ADSC DETECTOR FORMAT|
BRUKER FORMAT|
COMPRESSED DIFFRACTION DATA|
CURVINO FORMAT|
DIP-2000 (MAC SCIENCE)|
FUJI BAS-2000|
HUFFMAN|
PHOTOMETRICS CCD FORMAT|
RIGAKU R-AXIS|
UNKNOWN|
2-D ASCII FREE FORMAT|
TABLE

# The same from a played macro: the macro ends after the one warning, and
# the run says it failed.
printf '%s\n' 'INPUT DATA' 'TIFF' 'nothere.tif' 'CREATE DATA' '64' '64' 'OUTPUT DATA' \
  'KYTRO STANDARD FORMAT' 'm.kyt' 'EXIT' 'YES' > input.mac
"$KYTRO" -nogr -dim64x64 -macinput.mac < /dev/null > out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "exit status $rc after a failed input in a macro, expected 1"
expect_count out "WARNING: Error in opening file: nothere.tif: No such file or directory" 1
# The macro's end is said once, after the line that names the file.
expect_count out "Macro automatically terminated" 1
expect_no_text out "DATA FILE NAME [CREATE DATA]"
[ -f m.kyt ] && fail "the macro went on after the failed input"

# Input that ends inside a command leaves work undone: the command stream
# or a start-up macro (standard input at its end too) whose last line is
# inside a command, at a text, a number, a list question, a file name, or
# a question of a keyboard sub-menu's command.  The line that names the
# command is all that is said: no status report, and no RESET question
# that nobody is left to answer.  Input that ends between commands, at
# EXIT's confirmation or at a sub-menu's prompt does not.
# the script's lines | the command named
CASES=(
  'TITLE' TITLE
  'CREATE DATA\n8\n8\nCADD' CADD
  'CREATE DATA\n8\n8\nOUTPUT DATA' 'OUTPUT DATA'
  'CREATE DATA\n64\n64\nOUTPUT DATA\nKYTRO STANDARD FORMAT' 'OUTPUT DATA'
  'CREATE DATA\n8\n8\nFIT\nINPUT PARAMETERS' FIT
)
for ((i = 0; i < ${#CASES[@]}; i += 2)); do
  printf '%b\n' "${CASES[i]}" > ended.mac
  for road in com mac; do
    if [ $road = com ]; then
      "$KYTRO" -nogr -dim64x64 -com < ended.mac > out 2>&1
    else
      "$KYTRO" -nogr -dim64x64 -macended.mac < /dev/null > out 2>&1
    fi
    rc=$?
    what="\"${CASES[i]}\" ($road)"
    [ $rc -eq 1 ] || fail "$what: exit status $rc for input that ends inside a command, expected 1"
    expect_line out "WARNING: The input ended before \"${CASES[i + 1]}\" was complete"
    expect_count out "The input ended before" 1
    expect_no_text out 'STATUS:'
    expect_no_text out 'RESET "status"'
    expect_line out "INFO: BYE: KYTRO V12.043 end of input"
  done
done
for script in 'CREATE DATA\n64\n64\n' 'CREATE DATA\n64\n64\nEXIT\n' "BRAGGS' EQUATION\n"; do
  printf "$script" | "$KYTRO" -nogr -dim64x64 -com > out 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "exit status $rc for input ending in order ($script), expected 0"
  expect_no_text out "The input ended before"
done

# A macro made for the graphical menus, played where no window can open: it
# is ended at once with a message that says it needs the window, and the
# run fails.
cat > series.mac <<'MAC'
%!*\ BEGINNING OF GUI MACRO FILE
%!*\
FILE SERIES
INTEGRATE
a_001.kyt
YES
EXIT
EXIT KYTRO
YES
%!*\ END OF IO MACRO FILE
MAC
env -u DISPLAY "$KYTRO" -dim64x64 -macseries.mac < /dev/null > out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "exit status $rc for a graphical macro without a window, expected 1"
expect_line out "         GRAPHICS OUTPUT and the \"GRAPHICS USER INTERFACE\" are UNAVAILABLE."
expect_text out "ERROR: The macro needs the graphics window: \"FILE SERIES\" is a choice of the graphical"
expect_no_text out "does not correspond to any of the available choices"
expect_no_text out "INTEGRATE"
# A keyboard macro still runs without a window.
printf '%s\n' 'CREATE DATA' '64' '64' 'OUTPUT DATA' 'KYTRO STANDARD FORMAT' 'k.kyt' 'EXIT' \
  'YES' > keys.mac
env -u DISPLAY "$KYTRO" -dim64x64 -mackeys.mac < /dev/null > out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit status $rc for a keyboard macro without a window, expected 0"
[ -f k.kyt ] || fail "the keyboard macro did not run without a window"
expect_no_text out "needs the graphics window"

# DENZO output of a region holding infinite values: the proposed range is
# that of the finite values, taken as offered (the record length and byte
# order as well), and the next command runs.  64 columns make records that
# hold the header.
PYTHONPATH="$EXAMPLES" python3 - <<'PY' || fail "no image with infinite values"
from kyt_file import write_kyt
inf = float("inf")
write_kyt("inf.kyt", "Infinite", [[inf] + [5.0] * 62 + [100.0], [1.0] * 10 + [-inf] + [3.0] * 53])
PY
printf 'INPUT DATA\nKYTRO STANDARD FORMAT\ninf.kyt\nOUTPUT DATA\nDENZO MAR FORMAT\nd.cor\n\n\n\n\nTITLE\nAfter\nEXIT\nYES\n' |
  timeout 60 "$KYTRO" -nogr -dim64x64 -com > out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit status $rc for DENZO output of infinite values, expected 0"
expect_line out "INFO: Data maximum value = Infinity"
expect_line out " [0.0]: "
expect_text out "UPPER LIMIT OF RANGE (Range: 0.0 to 1.700000E+38) [65535.00]:"
expect_no_text out "Infinity]"
expect_text out "NEW TITLE [Infinite]:After"
# The header record, then the 128 pixels as 2-byte integers in two records.
[ "$(stat -c %s d.cor 2> /dev/null)" = "$((3 * 128))" ] || fail "d.cor not written whole"

# A played macro without line ends (/dev/zero) is refused at its first line
# longer than a text line may be, instead of being read for ever.
timeout 60 "$KYTRO" -nogr -dim64x64 -mac/dev/zero < /dev/null > out 2>&1
rc=$?
[ $rc -ne 124 ] || fail "-mac/dev/zero still reading after 60 s"
expect_count out 'WARNING: Line 1 of the file "/dev/zero" is longer than 1048576 bytes:' 1
expect_text out "WARNING: Macro file as specified on command file could not be opened"
finish
