# Under a virtual X server of its own, the command stream draws one
# silicon ring (100 micron pixels, 150 mm, 0.91066 Angstrom: the 111 ring
# 450 pixels out, the 220 beyond the image's corners) and calibrates it
# through the keyboard FIT menu's SILICON CALIBRATION.  One ring cannot
# tell the tilt from the beam centre's offset: with the tilt refined the
# geometry is not stored and the run exits 1; with the tilt held it is
# stored and the run exits 0.  A file of d-spacings that gives the 111
# spacing on two lines is one ring all the same, and refused as one; a
# file written with decimal commas is refused before any refinement.
. "$(dirname "$0")/e2e_lib.sh"
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb missing: skipped"
  exit 77
fi
start_xvfb

# calibrate "FORM ANSWERS...": the run's exit status in $rc, its output in
# out; $calibrant (SILICON unless set) answers the calibrant menu, and
# $distance (150.0 unless set, in mm) is the distance the geometry is
# given; $clicks (the count and the X Y pairs, blank-separated) the clicks
# on the first ring, on the ring unless set.  With $road "mac" the lines are a start-up macro, else the
# command stream.
calibrate() {
  rc=0
  printf '%s\n' "KEYBOARD INTERFACE" "RING (ADD POWDER RING)" 100.0 100.0 512.0 512.0 150.0 \
    0.0 0.0 16.6987 1000.0 2.0 "GEOMETRY (EXPERIMENT)" "NO CHANGE" 0.91066 \
    "${distance:-150.0}" 100.0 100.0 0.0 0.0 0.0 FIT "SILICON CALIBRATION" \
    "${calibrant:-SILICON}" "REFINE WAVELENGTH" NO "$@" "O.K." \
    ${clicks:-5 961.98 512.0 512.0 961.98 62.02 512.0 512.0 62.02 830.19 830.19} \
    EXIT EXIT "EXIT KYTRO" YES > lines
  if [ "${road:-com}" = mac ]; then
    { echo '%!*\ BEGINNING OF IO MACRO FILE'; cat lines; echo '%!*\ END OF IO MACRO FILE'; } \
      > calibrate.mac
    timeout 300 "$KYTRO" -dim1024x1024 +data -maccalibrate.mac < /dev/null > out 2>&1 || rc=$?
  else
    timeout 300 "$KYTRO" -dim1024x1024 +data -com < lines > out 2>&1 || rc=$?
  fi
  if grep -Fq "problem opening the graphics output window" out; then
    echo "The graphics system cannot open a window yet: skipped"
    exit 77
  fi
  [ "${road:-com}" = mac ] || expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
}

calibrate
[ "$rc" -eq 1 ] || fail "tilt refined on one ring: exit $rc, not 1"
expect_line out \
  "WARNING: The geometry rests on 1 ring(s), too few to determine the refined values"
expect_line out "         One ring calibrates with the tilt held, and the distance or the wavelength"
expect_line out "WARNING: The refined geometry is not stored"

calibrate "REFINE TILT" NO
[ "$rc" -eq 0 ] || fail "tilt held on one ring: exit $rc, not 0"
expect_no_text out "not stored"
expect_text out "INFO: Refined sample to detector distance =      150.000 mm"
# The 111 spacing given twice (and a second number on a line): one ring.
printf '3.1357\n3.1357 100\n' > twice.Ds
calibrant="USER DEFINED
$PWD/twice.Ds" calibrate "REFINE TILT" YES
[ "$rc" -eq 1 ] || fail "one spacing given twice: exit $rc, not 1"
expect_line out "WARNING: In $PWD/twice.Ds, line 2 holds more than one number: only the first number of a line is taken"
expect_line out "WARNING: In $PWD/twice.Ds, line 2 repeats the D-spacing of an earlier line: the same ring, counted once"
expect_line out \
  "WARNING: The geometry rests on 1 ring(s), too few to determine the refined values"
expect_line out "WARNING: The refined geometry is not stored"

# A distance entered a third short of the 150 mm the ring implies: the
# refinement stops before its cycles, stores nothing, and the run fails,
# from the command stream and from a start-up macro alike (the macro ends
# there).
for road in com mac; do
  distance=100.0 road=$road calibrate "REFINE TILT" NO
  [ "$rc" -eq 1 ] || fail "distance too different ($road): exit $rc, not 1"
  expect_count out "WARNING: The calculated sample to detector distance (given the initial" 1
  expect_count out "         estimate of the wavelength)  is  too different from  the user" 1
  expect_count out "WARNING: The refined geometry is not stored" 1
  expect_no_text out "INFO: Refined sample to detector distance"
  expect_no_text out "The refined geometry is stored"
  if [ $road = mac ]; then
    expect_line out "ERROR: A command failed during a macro. Macro automatically terminated."
  else
    expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
  fi
done

# Clicks on a circle where the image shows no ring: the first ring gives
# no coordinates, the refinement stops there and stores nothing, and the
# run fails from either road (a start-up macro ends there).
for road in com mac; do
  clicks="5 812.0 512.0 512.0 812.0 212.0 512.0 512.0 212.0 724.13 724.13" road=$road \
    calibrate "REFINE TILT" NO
  [ "$rc" -eq 1 ] || fail "no ring where clicked ($road): exit $rc, not 1"
  expect_count out "WARNING: Too few coordinates found on the first ring" 1
  expect_text out "WARNING: The rings of the calibrant (SILICON) were not found where it predicts them"
  expect_count out "WARNING: The refined geometry is not stored" 1
  expect_no_text out "INFO: Refined sample to detector distance"
  if [ $road = mac ]; then
    expect_line out "ERROR: A command failed during a macro. Macro automatically terminated."
  else
    expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
  fi
done

# Decimal commas: the file is refused with its reason, and nothing refined.
printf '3,1357\n1,9202\n' > comma.Ds
rc=0
printf '%s\n' "KEYBOARD INTERFACE" FIT "SILICON CALIBRATION" "USER DEFINED" "$PWD/comma.Ds" \
  EXIT EXIT "EXIT KYTRO" YES | timeout 300 "$KYTRO" -dim1024x1024 +data -com > out 2>&1 || rc=$?
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
[ "$rc" -eq 1 ] || fail "decimal commas: exit $rc, not 1"
expect_line out "WARNING: The file $PWD/comma.Ds could not be read: lines 1 2 hold a number written with a decimal comma, which is read as two numbers: write the D-spacings with a decimal point"
expect_no_text out "Refined"

# Lanthanum hexaboride's first four rings at 2.5 m and 0.1 Angstrom (172
# micron pixels) named rock salt, its 100 clicked as the salt's 200 from
# the distance that implies (1696 mm): every ring lies on a reflection of
# the salt's lattice, and the salt's 311 (580 pixels out) and 111 (303),
# which the image lacks, refuse it, from the command stream and a
# start-up macro alike.
for road in com mac; do
  rc=0
  {
    echo "KEYBOARD INTERFACE"
    for ring in "1.37835 594.0" "1.94932 1000.0" "2.38748 440.0" "2.75689 231.0"; do
      printf '%s\n' "RING (ADD POWDER RING)" 172.0 172.0 512.0 512.0 2500.0 0.0 0.0 $ring 1.0
    done
    printf '%s\n' "GEOMETRY (EXPERIMENT)" "NO CHANGE" 0.1 1696.0 172.0 172.0 0.0 0.0 0.0 FIT \
      "SILICON CALIBRATION" "SODIUM CHLORIDE" "REFINE WAVELENGTH" NO "O.K." 5 861.73 512.0 \
      512.0 861.73 162.27 512.0 512.0 162.27 759.30 759.30 EXIT EXIT "EXIT KYTRO" YES
  } > lines
  if [ $road = mac ]; then
    { echo '%!*\ BEGINNING OF IO MACRO FILE'; cat lines; echo '%!*\ END OF IO MACRO FILE'; } \
      > calibrate.mac
    timeout 300 "$KYTRO" -dim1024x1024 +data -maccalibrate.mac < /dev/null > out 2>&1 || rc=$?
  else
    timeout 300 "$KYTRO" -dim1024x1024 +data -com < lines > out 2>&1 || rc=$?
  fi
  [ "$rc" -eq 1 ] || fail "lanthanum hexaboride named rock salt ($road): exit $rc, not 1"
  expect_text out "WARNING: The image shows no ring where the calibrant predicts its ring 3,"
  grep -Eq "^         Ring 3 \(D-spacing 1\.7006 Angstroms\), 5(79|80|81)\.[0-9] pixels out" out ||
    fail "the salt's 311 is not named near 580 pixels ($road)"
  grep -Eq "^         The reflection of D-spacing 3\.2564 Angstroms that its table leaves out, 30[234]\.[0-9] pixels out" out ||
    fail "the salt's 111 is not named near 303 pixels ($road)"
  expect_count out "WARNING: The refined geometry is not stored" 1
  expect_no_text out "The refined geometry is stored"
done
finish
