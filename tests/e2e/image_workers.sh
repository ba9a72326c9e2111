# The image-operation workers from the keyboard: one table of runs on
# standard input with graphics off, then the checks of each.
. "$(dirname "$0")/e2e_lib.sh"

C='CREATE DATA\n'
ST='STATISTICS\n'
BYE='EXIT\nYES\n'
pixel() { printf 'SET PIXEL VALUE\\n%s\\n%s\\n%s\\n' "$1" "$2" "$3"; }
# name | standard input
CASES=(
  gaussian "${C}64\n64\nGAUSSIAN\n32\n32\n1000\n0\n5\n5\n${ST}LIST VARIABLES\n$BYE"
  constant "${C}4\n4\nCADD\n2\n${ST}$BYE"
  cdivide "${C}2\n2\nCADD\n8\nCDIVIDE\n4\n${ST}CDIVIDE\n\\\\\\\\\nYES\n$BYE"
  divide "${C}4\n1\nSTORE\nCADD\n3\nDIVIDE\n\n${ST}$BYE"
  logarithm "${C}2\n1\n$(pixel 2 1 -5)LOGARITHM\n\n${ST}$BYE"
  threshold "${C}2\n1\nTHRESHOLD\n-100\n3\nTHRESHOLD\n5\n\n$BYE"
  histogram "${C}4\n1\n$(pixel 2 1 1)$(pixel 3 1 2)$(pixel 4 1 3)HISTOGRAM\n0\n3\n3\nEXCHANGE\n${ST}$BYE"
  bins "${C}2\n1\n$(pixel 2 1 1000)HISTOGRAM\n\n\n\\\\\\\\\nYES\n$BYE"
  power "${C}4\n4\nCADD\n1\nPOWER SPECTRUM\nEXCHANGE\n${ST}$BYE"
  autocorrelation "${C}6\n4\nAUTOCORRELATION\n$BYE"
  offset "${C}20\n1\nGAUSSIAN\n10\n0.5\n100\n0\n3\n3\nCADD\n20\nSTORE\nCMULTIPLY\n3\nCADD\n-20\nOFFSET/SCALE\nNO\n100\n0\n1e6\n0\n1000\nOFFSET/SCALE\nYES\n\n\n\n\n\n$BYE"
  response "${C}2\n1\n$(pixel 1 1 32768)FUJI LINEARISATION\n4000\n5\n16\n${ST}${C}1\n1\nCADD\n128\nLINEARISE FILM\n128\n0.07\n${ST}$BYE"
  polarisation "${C}41\n41\nCADD\n1\nPOLARISATION EFFECT\n0\n100\n100\n1\n20.5\n20.5\nROI\n31\n21\n31\n21\n${ST}$BYE"
  median "${C}3\n3\n$(pixel 2 2 9)MEDIAN FILTER\n3\n3\nEXCHANGE\n${ST}$BYE"
)
# A command left in a bad status (DIVIDE's division by zero) makes the run
# end with exit status 1.
for ((i = 0; i < ${#CASES[@]}; i += 2)); do
  want=0
  [ "${CASES[i]}" = divide ] && want=1
  printf '%b' "${CASES[i + 1]}" | "$KYTRO" -nogr -com -dim1000x1000 > "${CASES[i]}.out" 2>&1
  rc=$?
  [ "$rc" = "$want" ] || fail "${CASES[i]}: exit code $rc, not $want"
  expect_line "${CASES[i]}.out" "INFO: BYE: KYTRO V12.043 exited by user command"
  expect_no_text "${CASES[i]}.out" "Not yet implemented"
done

# 2 pi x 1000 x 25 = 157079.6, to 0.1 %.
sum=$(sed -n 's/^INFO:  Sum of data values = *//p' gaussian.out)
awk -v s="$sum" 'BEGIN { exit !(s > 156922.5 && s < 157236.7) }' || fail "Gaussian sum $sum"
expect_text gaussian.out "##TOTAL"
for line in "INFO:  Average (mean) data value =   2.0000" "INFO:  Root mean square (RMS) value =   2.0000" \
  "INFO:  Standard deviation value =   0.0000" "INFO:  Skewness parameter =   0.0000"; do
  expect_line constant.out "$line"
done
expect_line cdivide.out "INFO:  Average (mean) data value =   2.0000"
expect_text cdivide.out "DIVISION CONSTANT [0.250000]"
expect_text divide.out "Divide by zero encountered: result set to -1.7014117e38"
expect_line divide.out "INFO:  Minimum data value = -0.17014E+39"
expect_text logarithm.out "LOWER THRESHOLD [-10.00000]"
expect_line logarithm.out "INFO:  Minimum data value =  -10.000"
expect_line logarithm.out "INFO:  Maximum data value =  -10.000"
expect_text threshold.out " [6.000000]:"
expect_line histogram.out "INFO:  Sum of data values =   4.0000"
expect_line histogram.out "INFO:  Maximum data value =   2.0000"
expect_line histogram.out "INFO:  Minimum data value =   1.0000"
expect_text bins.out "NUMBER OF HISTOGRAM BINS (Range: 1 to 1000) [1000]"
expect_line power.out "INFO:  Maximum data value =   256.00"
expect_line power.out "INFO:  Sum of data values =   256.00"
expect_line autocorrelation.out "WARNING: The array sizes must be powers of two in size."
expect_line autocorrelation.out "INFO: Number of elements in the ADR =          6,          4"
expect_text autocorrelation.out "ENTER COMMAND [EXCHANGE]"
expect_count offset.out "INFO: Scaling factor =     3.0000" 2
expect_count offset.out "INFO: Offset =     10.000" 2
expect_text offset.out "SCALE FACTOR [3.000000]"
expect_line response.out "INFO:  Maximum data value =   100.00"
expect_line response.out "INFO:  Minimum data value =  0.31623"
expect_line response.out "INFO:  Average (mean) data value =   136.96"
expect_line polarisation.out "INFO:  Average (mean) data value =  0.75000"
expect_line median.out "INFO:  Maximum data value =   0.0000"

[ "$FAILURES" -eq 0 ]
