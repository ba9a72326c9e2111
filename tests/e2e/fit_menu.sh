# Under a virtual X server of its own, a macro plays into the 2-D FITTING
# menu: the keyboard makes a Gaussian (sigmas 3 and 5) on a flat background
# of 20, a polynomial and the Gaussian are clicked in, fitted and shown,
# and EXCHANGE twice and SUBTRACT leave residuals whose statistics the
# keyboard prints.  (OPTIMISE without a model is refused, which ends a
# played macro: the menus' tests play that refusal as a macro of its own.)
. "$(dirname "$0")/e2e_lib.sh"
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb missing: skipped"
  exit 77
fi
start_xvfb

cat > fit.mac <<MAC
%!*\\ BEGINNING OF IO MACRO FILE
KEYBOARD INTERFACE
CREATE DATA
64
64
GAUSSIAN
30.2
33.7
1000
0
3
5
CADD
20
EXIT
2-D FITTING
INITIALISE
2-D POLYNOMIAL
0
0
0
0
GAUSSIAN
1
30.2
33.7
1
33.732
33.7
1
30.2
39.587
EXIT
OPTIMISE
RESULTS
O.K.
EXCHANGE
EXCHANGE
SUBTRACT
EXIT
KEYBOARD INTERFACE
STATISTICS
EXIT
EXIT KYTRO
YES
MAC

rc=0
timeout 300 "$KYTRO" -dim64x64 -macfit.mac < /dev/null > out 2>&1 || rc=$?
if grep -Fq "problem opening the graphics output window" out; then
  echo "The graphics system cannot open a window yet: skipped"
  exit 77
fi
[ "$rc" -eq 0 ] || fail "kytro exited with $rc"
expect_no_text out "is not available yet"
expect_line out "INFO: The fit model is stored in the \"memory\", use \"EXCHANGE\""
expect_line out "      to view the fit model."
# The residuals of a good fit are small beside the peak of 1000.
max=$(sed -n 's/^INFO:  Maximum data value = *//p' out | tail -n 1)
min=$(sed -n 's/^INFO:  Minimum data value = *//p' out | tail -n 1)
awk -v a="$max" -v b="$min" 'BEGIN { exit !(a != "" && b != "" && a < 1 && b > -1) }' ||
  fail "residuals from $min to $max"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
finish
