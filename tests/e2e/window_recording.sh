# A macro recorded in the window, under a virtual X server of its own:
# CREATE MACRO records while the command stream cancels SCALAR + at a value
# it refuses and gives a line that is no choice of the MATHS menu; the
# macro holds neither.  Given to -mac,
# the macro (whose first line is the EXIT that left MACROS / LOG FILE) is
# played from that menu, as RUN MACRO plays it, and writes the run's file
# byte for byte.
. "$(dirname "$0")/e2e_lib.sh"
start_xvfb

WORK_LINES='IMAGE PROCESSING (GENERAL)
MATHS
SCALAR +
abc
SCALAR +
2.5
TYPO_ITEM
EXIT
OUTPUT
KYTRO FORMAT
NO
out.kyt
EXIT
POWDER DIFFRACTION (2-D)
EXIT
EXIT KYTRO
YES'
mkdir -p run/replay
cd run
printf 'MACROS / LOG FILE\nCREATE MACRO\nNO\nrec.mac\nEXIT\n%s\n' "$WORK_LINES" > win.in
run_kytro win 120 -dim64x64 +data -com
cd ..
cp run/win.out out
# Both refusals are the script's own, counted against the run.
[ "$rc" -eq 1 ] || fail "the recording run: exit status $rc, expected 1"
expect_text out 'ERROR: Value "abc" refused for'
expect_text out 'does not correspond to any of the available choices'
[ -s run/out.kyt ] || fail "the run wrote no out.kyt"
# The macro: its header, the EXIT that left MACROS / LOG FILE, the work
# carried out (neither the cancelled SCALAR + and its "abc" nor the line of
# no choice), and the exit.
want=$(printf '%s\n' "$WORK_LINES" | sed -e '3,4d' -e '/^TYPO_ITEM$/d')
[ "$(grep -v '^%!\*\\' run/rec.mac)" = "$(printf 'EXIT\n%s' "$want")" ] ||
  fail "the recorded macro holds: $(cat run/rec.mac)"
head -n 1 run/rec.mac | grep -Fxq '%!*\ BEGINNING OF GUI MACRO FILE' || fail "no window header"

cp run/rec.mac run/replay/
cd run/replay
run_kytro replay 120 -dim64x64 +data -macrec.mac
cd ../..
cp run/replay/replay.out out
[ "$rc" -eq 0 ] || fail "the replay: exit status $rc, expected 0"
expect_count out "INFO: The macro was recorded in the MACROS / LOG FILE menu: it is played there" 1
expect_no_text out "ERROR:"
expect_no_text out "CONFIRM EXIT"
cmp -s run/out.kyt run/replay/out.kyt || fail "the replay did not write the run's out.kyt"
finish
