# Under a virtual X server of its own, the command stream draws one
# silicon ring (100 micron pixels, 150 mm, 0.91066 Angstrom: the 111 ring
# 450 pixels out, the 220 beyond the image's corners) and calibrates it
# through the keyboard FIT menu's SILICON CALIBRATION.  One ring cannot
# tell the tilt from the beam centre's offset: with the tilt refined the
# geometry is not stored and the run exits 1; with the tilt held it is
# stored and the run exits 0.
. "$(dirname "$0")/e2e_lib.sh"
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb missing: skipped"
  exit 77
fi
start_xvfb

# calibrate "FORM ANSWERS...": the run's exit status in $rc, its output in out.
calibrate() {
  rc=0
  {
    printf '%s\n' "KEYBOARD INTERFACE" "RING (ADD POWDER RING)" 100.0 100.0 512.0 512.0 150.0 \
      0.0 0.0 16.6987 1000.0 2.0 "GEOMETRY (EXPERIMENT)" "NO CHANGE" 0.91066 150.0 100.0 \
      100.0 0.0 0.0 0.0 FIT "SILICON CALIBRATION" SILICON "REFINE WAVELENGTH" NO "$@" "O.K." \
      5 961.98 512.0 512.0 961.98 62.02 512.0 512.0 62.02 830.19 830.19 \
      EXIT EXIT "EXIT KYTRO" YES
  } | timeout 300 "$KYTRO" -dim1024x1024 +data -com > out 2>&1 || rc=$?
  if grep -Fq "problem opening the graphics output window" out; then
    echo "The graphics system cannot open a window yet: skipped"
    exit 77
  fi
  expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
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
finish
