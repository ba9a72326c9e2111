# The console utilities from the keyboard (Bragg's law, unit cells, texts
# and variables for macros): one table of runs on standard input with
# graphics off, then the checks of each.
. "$(dirname "$0")/e2e_lib.sh"

BYE='EXIT\nYES\n'
LV='LIST VARIABLES\n'
# name | standard input
CASES=(
  bragg "BRAGGS' EQUATION\n\n\n20\n\n\n4.436\nWAVELENGTH/ENERGY\n1.0\n60\nTWO THETA ANGLE\n1.54\n0.5\nD-SPACING\n\n0\nEXIT\nBRAGGS' EQUATION\nQUIT\n$BYE"
  cell "UNIT CELL PARAMETERS\nYES\n10\n10\n10\n90\n90\n90\nUNIT CELL PARAMETERS\nNO\n\n\n\n\n\n\nUNIT CELL PARAMETERS\nYES\n0\n\n\n\n\n\nUNIT CELL PARAMETERS\nYES\n\n\n\n\n\n\n$BYE"
  concat "CONCATENATION\n\n\n\n${LV}$BYE"
  sequence "DEDUCE FILE SEQUENCE\n\n\n${LV}DEDUCE FILE SEQUENCE\nimg_5.tif\nimg_5.tif\n${LV}$BYE"
  no_series "DEDUCE FILE SEQUENCE\na_001.kyt\na_005.kyt\nDEDUCE FILE SEQUENCE\nnofile\nother\n${LV}$BYE"
  calc "CALCULATOR\n3 4\nSTACK\n5\n3\nSUBTRACTION\n2\n3\nPOWER\n7\n-2\nMODULUS\nA\n0\n9\nMODULUS\nCLEAR\n1 5\n2 0\nMAXIMUM\n\\\\\\\\\nSTACK\nEXIT\nCALCULATOR\nSTACK\n2.000001\nVARIABLE\n#I\n2.5\nVARIABLE\n#R\nQUIT\n${LV}$BYE"
  full "CALCULATOR\n$(seq -s '\n' 1 51)\nSTACK\nQUIT\n$BYE"
  predictor "CREATE DATA\n4\n4\nCADD\n5\nENTROPY\nPREDICTOR\n1\nEXCHANGE\nSTATISTICS\n$BYE"
  info "INFORMATION\n$BYE"
  help "HELP\nCHANGES\n$BYE"
  i2c "I2C\n7\nNO\n3\n\n${LV}I2C\n1234\n\n\n#A\nI2C\n7\nYES\n\n#B\nI2C\n-5\nNO\n21\n4\n#C\n${LV}$BYE"
)
for ((i = 0; i < ${#CASES[@]}; i += 2)); do
  printf '%b' "${CASES[i + 1]}" | "$KYTRO" -nogr -com -dim1000x1000 > "${CASES[i]}.out" 2>&1
  rc=$?
  # The calculator's run answers one line that is ambiguous ("A"), I2C's
  # one number out of range (21), and no series deduced from two names:
  # each counts against the run.
  want=0
  [ "${CASES[i]}" = calc ] || [ "${CASES[i]}" = i2c ] || [ "${CASES[i]}" = no_series ] && want=1
  [ "$rc" = "$want" ] || fail "${CASES[i]}: exit code $rc, expected $want"
  expect_line "${CASES[i]}.out" "INFO: BYE: KYTRO V12.043 exited by user command"
  expect_no_text "${CASES[i]}.out" "Not yet implemented"
done

expect_line bragg.out "INFO: D-spacing (Angstroms) =      4.43602"
expect_line bragg.out "INFO: Two theta angle (Degrees) =     20.00010"
expect_line bragg.out "INFO: Wavelength (Angstroms) =      1.00000"
expect_line bragg.out "INFO: Energy (keV) =     12.39852"
# d = 0.5 below half of 1.54 Angstroms, and a two-theta of 0: no reflection.
expect_count bragg.out "WARNING: No Bragg reflection for these values" 2
# The first proposal is D-SPACING on every entry.
expect_count bragg.out "Bragg equation sub-menu: ENTER COMMAND [D-SPACING]" 5
expect_text bragg.out "ENTER COMMAND [GEOMETRY (EXPERIMENT)]"

expect_line cell.out "INFO: Unit cell volume =  1.00000E+03 cubic Angstroms"
expect_line cell.out "INFO: a star =  1.00000E-01 Inverse Angstroms"
expect_line cell.out "INFO: gamma star =  9.00000E+01 degrees"
expect_line cell.out "INFO: Reciprocal cell volume =  1.00000E-03 cubic Inverse Angstroms"
expect_line cell.out "INFO: c =  1.00000E+01 Angstroms"
expect_line cell.out "INFO: alpha =  9.00000E+01 degrees"
expect_count cell.out "WARNING: These values do not form a unit cell" 1
# The refused cell left the stored one: the last run offers a = 10 again.
expect_count cell.out "INFO: Unit cell volume =  1.00000E+03 cubic Angstroms" 2

expect_line concat.out "      kytro.kyt"
expect_line concat.out "      #FILE_OUT s(9) = kytro.kyt"
for line in "##START i = 999" "##END i = 1" "##STEP i = -1" "##VARIABLE l = .FALSE." "##NUM_CHARS i = 3" \
  "##PREFIX s(6) = kytro_" "##EXTENSION s(4) = .kyt"; do
  expect_line sequence.out "      $line"
done
# Two equal names: a series of one.
expect_count sequence.out "##STEP i = 1" 1
# No series in two names: said once, and the series deduced before stays.
expect_count no_series.out "ERROR: Could not deduce required file sequence" 1
for line in "##START i = 1" "##END i = 5" "##PREFIX s(2) = a_"; do
  expect_line no_series.out "      $line"
done
expect_count sequence.out "##START i = 1" 1
for line in "#CVALUE s(3) = 007" "#A s(4) = 1234" "#B s(1) = 7" "#C s(4) = 00-5"; do
  expect_line i2c.out "      $line"
done
# 21 output characters are refused, named once and asked again.
expect_line i2c.out 'WARNING: Value "21" refused for ENTER NUMBER OF OUTPUT CHARACTERS (Range: 0 to 20): the question is asked again'
expect_count i2c.out "ENTER NUMBER OF OUTPUT CHARACTERS (Range: 0 to 20)" 6

expect_line calc.out "Element  1 =   3.000000      4.000000"
expect_line calc.out "RESULT:  -2.000000      0.000000"
expect_line calc.out "RESULT:   8.000000      0.000000"
expect_count calc.out "RESULT:  -2.000000      0.000000" 2
expect_line calc.out "WARNING: Entered command is ambiguous. Please enter more letters."
expect_line calc.out "WARNING: Not possible to divide by zero"
expect_line calc.out "RESULT:   2.000000      0.000000"
# The stack survives the escape, EXIT and a new CALCULATOR: (2, 0) and the
# zero divisor kept under it.
expect_count calc.out "Element  2 =   2.000000      0.000000" 0
expect_count calc.out "Element  1 =   2.000000      0.000000" 2
expect_line calc.out "      #I i = 2"
expect_line calc.out "      #R r = 2.500000"
expect_line full.out "Element 50 =   51.00000      0.000000"
expect_line full.out "Element  1 =   2.000000      0.000000"
expect_no_text full.out "Element 51"

# PREDICTOR 1 on a constant 5: 5 in the first element, 0 elsewhere.
expect_line predictor.out "INFO:  Sum of data values =   5.0000"
expect_line predictor.out "INFO:  Maximum data value =   5.0000"
expect_line predictor.out "INFO:  Minimum data value =   0.0000"
expect_line predictor.out "INFO: Entropy of image (bits per pixel) =      0.00000"
expect_line predictor.out "      Theoretical maximum compression ratio = ************"
expect_line predictor.out "Number of escaped pixels =          0"
expect_line predictor.out "Value    5 frequency =     16"
expect_text predictor.out "ENTER COMMAND [EXCHANGE]:EXCHANGE"

expect_line info.out "INFO: Program arrays have       1000 elements in the X-direction"
sed -n '/:INFORMATION$/,/^Main menu/p' info.out | grep -c '^INFO: ' | grep -qx 5 || fail "INFORMATION not five lines"
expect_line info.out "INFO: No current data"
expect_line info.out "INFO: Memory is not defined"
# HELP and CHANGES print through when not at a terminal.
expect_line help.out '"3-D SURFACE PLOT"'
expect_line help.out '"BRAGGS'"'"' EQUATION"'
expect_text help.out "history of changes"
expect_text help.out "End of the history of changes"

[ "$FAILURES" -eq 0 ]
