# Under a virtual X server of its own, a macro plays into the scientific
# menus of the graphical interface: TEST makes a Gaussian and a triangle,
# MACROS / LOG FILE opens a log and starts recording a macro, both of which
# the end of the run closes, SAXS / GISAXS opens and closes, and the run
# ends through EXIT KYTRO.  A macro of its own has SAXS / GISAXS refuse to
# transform an image as a 1-D scan, which ends the played macro there.
. "$(dirname "$0")/e2e_lib.sh"
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb missing: skipped"
  exit 77
fi
start_xvfb

cat > menus.mac <<MAC
%!*\\ BEGINNING OF IO MACRO FILE
TEST
GAUSSIAN
TRIANGLE
15
2
15
19
5
10
1.0
EXIT
MACROS / LOG FILE
OPEN LOG FILE
NO
$WORK/session.log
CREATE MACRO
NO
$WORK/session.mac
EXIT
SAXS / GISAXS
EXIT
SET-UP
EXIT
IMAGE PROCESSING (GENERAL)
MATHS
SCALAR +
1.5
EXIT
EXIT
EXIT KYTRO
YES
MAC

printf 'old\n' > session.mac
rc=0
timeout 300 "$KYTRO" -dim64x64 -macmenus.mac < /dev/null > out 2>&1 || rc=$?
if grep -Fq "problem opening the graphics output window" out; then
  echo "The graphics system cannot open a window yet: skipped"
  exit 77
fi
[ "$rc" -eq 0 ] || fail "kytro exited with $rc"
expect_line out "y_min, y_max =      2    19"
expect_no_text out "is not built yet"
expect_no_text out "is not available yet"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
# The log took what was written while it was open and was closed at the end
# of the run.
[ -s session.log ] || fail "no log"
expect_text session.log "ADDITION CONSTANT"
expect_no_text session.log "y_min, y_max"
# The macro still recording at EXIT KYTRO keeps every choice after CREATE
# MACRO, in place of the old file of the name.
{
  printf '%s\n' '%!*\ BEGINNING OF GUI MACRO FILE' '%!*\' '%!*\ This is a comment line' '%!*\'
  sed '1,/session\.mac$/d' menus.mac
} | cmp -s - session.mac || fail "the recording ended by EXIT KYTRO holds: $(cat session.mac)"

# 1-D TRANSFORMS over the image is refused, and the played macro ends
# there: the SET-UP after it is never read, the run counts the failure (its
# exit status 1, not a crash's), and nothing said to be transformed
# follows the macro's end.
cat > refused.mac <<MAC
%!*\\ BEGINNING OF IO MACRO FILE
TEST
GAUSSIAN
EXIT
SAXS / GISAXS
1-D TRANSFORMS
SET-UP
EXIT
EXIT KYTRO
YES
MAC
play_refused_macro refused.mac refused_out "WARNING: THE DATA IS NOT 1-D !"
expect_line refused_out "MENU CHOICE (GRAPHICAL INPUT):1-D TRANSFORMS"
expect_no_text refused_out "GRAPHICAL INPUT):SET-UP"
expect_no_text refused_out "Transformation completed"
# CAKE with no data: the box's reason reaches the terminal too.
cat > cake.mac <<MAC
%!*\\ BEGINNING OF IO MACRO FILE
POWDER DIFFRACTION (2-D)
CAKE
EXIT
EXIT KYTRO
YES
MAC
play_refused_macro cake.mac cake_out "WARNING: DATA NEEDED, BUT NONE IS DEFINED"
expect_no_text cake_out "GRAPHICAL INPUT):EXIT"
finish
