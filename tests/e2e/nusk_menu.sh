# Under a virtual X server of its own, a macro plays into the NUSK (MULTIPLE
# 1-D FITTING) menu: TEST makes a Gaussian image, INITIALISE takes a row
# click and a Gaussian, OPTIMISE fits every row, PRINT writes the fit
# display, TRANSPOSE and EXCHANGE give the data back, and the control keys
# are stored on leaving.
. "$(dirname "$0")/e2e_lib.sh"
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb missing: skipped"
  exit 77
fi
start_xvfb

cat > nusk.mac <<MAC
%!*\\ BEGINNING OF IO MACRO FILE
TEST
GAUSSIAN
EXIT
NUSK (MULTIPLE 1-D FITTING)
INITIALISE
1
32.0
32.0
GAUSSIAN
1
32.0
1000.0
1
60.0
900.0
EXIT
OPTIMISE
RESULTS
O.K.
PRINT
$WORK/fit.ps
TRANSPOSE
EXCHANGE
EXIT
NUSK (MULTIPLE 1-D FITTING)
EXIT
EXIT KYTRO
YES
MAC

rc=0
timeout 300 "$KYTRO" -dim64x64 -macnusk.mac < /dev/null > out 2>&1 || rc=$?
if grep -Fq "problem opening the graphics output window" out; then
  echo "The graphics system cannot open a window yet: skipped"
  exit 77
fi
[ "$rc" -eq 0 ] || fail "kytro exited with $rc"
# The orientation note on the first entry only.
expect_count out "NOTE: This menu is designed to work on data stored in horizontal" 1
expect_text out "INFO: Number of function calls ="
expect_line out "INFO: Finished writing graphics file"
expect_no_text out "is not available yet"
[ -s fit.ps ] || fail "no fit display printed"
expect_text fit.ps ": Row"
expect_text "$HOME/.kytro.def" NUSK_MODEL_EVOLUTION
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
finish
