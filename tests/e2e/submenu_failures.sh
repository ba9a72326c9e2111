# The keyboard's sub-menus, CALIBRATION and FIT, at a file not written or
# not read and at a command they refuse: a spline function or look-up table
# written to a full device or under a name that cannot be made a path, a fit
# parameter file that is an image (whole or cut), a look-up table whose name
# cannot be made a path, and the corrections asked for with no table or
# spline.  Each row runs at the keyboard and in the window's KEYBOARD
# INTERFACE, under the command stream and as the start-up macro with
# standard input not a terminal.  Every run ends by itself with exit status
# 1, one line names the file and the reason (or the refusal), no status is
# reported and no RESET question asked; under the command stream the line
# after the failure (in an odd case, so that its echo is told from every
# other line) is read once, as the sub-menu's next command, and a played
# macro ends there: that line is never read, as a name or as a command, and
# no file of its name is written.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
command -v python3 > /dev/null || { echo "python3 is needed to make the fixtures"; exit 77; }
start_xvfb

# A spline function of no distortion over 64 x 64 pixels (8 knots a side,
# every coefficient 0), laid out field by field; an image, and the image cut.
python3 - <<'PY'
def field(v):
    import math
    e = 0 if v == 0 else int(math.floor(math.log10(abs(v)))) + 1
    return ("%.7fE%+03d" % (v / 10.0 ** e, e)).rjust(14)
def values(vs):
    return "".join(field(v) + ("\n" if (k + 1) % 5 == 0 or k + 1 == len(vs) else "")
                   for k, v in enumerate(vs))
knots = [0.0] * 4 + [64.0] * 4
surface = "%6d%6d\n" % (8, 8) + values(knots) + values(knots) + values([0.0] * 16)
open("flat.spline", "w").write(
    "SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS\n\n  VALID REGION\n"
    + values([0.0, 0.0, 64.0, 64.0])
    + "\n  GRID SPACING, X-PIXEL SIZE, Y-PIXEL SIZE\n" + values([5000.0, 100.0, 100.0])
    + "\n  X-DISTORTION\n" + surface + "\n  Y-DISTORTION\n" + surface)
PY
PYTHONPATH="$EXAMPLES" python3 -c "
from kyt_file import write_kyt
write_kyt('img.kyt', 'Image', [[1.0] * 16 for _ in range(16)])"
head -c 700 img.kyt > cut.kyt

DATA='CREATE DATA\n64\n64'
CAL="$DATA\nCALIBRATION"
SPLINE="$CAL\nINPUT SPATIAL FUNCTION\nflat.spline"
FIT="$DATA\nFIT\nINPUT PARAMETERS\nFILE"
# the sub-menu's lines after the line that follows the failure
CAL_LEAVE='NO'
FIT_LEAVE=''
# name | lines before the failing answer | the failing answer (or the
# refused command) | the next line | what the run must say | the sub-menu's
# leaving lines
CASES=(
  spline_full "$SPLINE\nOUTPUT SPATIAL FUNCTION" '/dev/full' 'exiT'
    'WARNING: Error in writing file /dev/full: No space left on device' "$CAL_LEAVE"
  spline_no_user "$SPLINE\nOUTPUT SPATIAL FUNCTION" '~nosuchuser_kytro/old.spline' 'exiT'
    'Error in opening file ~nosuchuser_kytro/old.spline: the name cannot be translated into a path' "$CAL_LEAVE"
  table_full "$SPLINE\nLOOK-UP TABLE (SPATIAL DISTORTION)\nSTORE LOOK-UP TABLE" '/dev/full\nNO' 'exiT'
    'WARNING: Error in writing file /dev/full: No space left on device' "$CAL_LEAVE"
  table_no_user "$SPLINE\nLOOK-UP TABLE (SPATIAL DISTORTION)\nSTORE LOOK-UP TABLE" '~nosuchuser_kytro/t.dclt' 'exiT'
    'Error in opening file ~nosuchuser_kytro/t.dclt: the name cannot be translated into a path' "$CAL_LEAVE"
  load_table_no_user "$CAL\nLOAD LOOK-UP TABLE" '~nosuchuser_kytro/t.dclt' 'exiT'
    'Error in opening file: ~nosuchuser_kytro/t.dclt: the name cannot be translated into a path' "$CAL_LEAVE"
  parameters_image "$FIT" 'img.kyt' 'exiT'
    'The file img.kyt could not be read: it is not a fit parameter file' "$FIT_LEAVE"
  parameters_cut "$FIT" 'cut.kyt' 'exiT'
    'The file cut.kyt could not be read: it is not a fit parameter file' "$FIT_LEAVE"
  fast_no_table "$CAL" 'FAST CORRECTION' 'exiT'
    'WARNING: No spatial distortion look-up table is defined, you must use' "$CAL_LEAVE"
  spatial_no_spline "$CAL" 'SPATIAL CORRECTION' 'exiT'
    'WARNING: No spatial calibration function exists present, you must "FIT GRID"' "$CAL_LEAVE"
)

# run_case NAME ROAD BEFORE ANSWER NEXT WHERE LEAVE: the case's lines under
# ROAD at the keyboard (WHERE key) or in the window's KEYBOARD INTERFACE
# (WHERE window), in a folder of its own (run_NAME_ROAD, with the fixtures
# and a home folder), so that a file a run writes is told as its own.
run_case() {
  local name="$1" road="$2" before="$3" answer="$4" next="$5" where="$6" leave="$7"
  mkdir -p "run_${name}_$road/home" && cd "run_${name}_$road" || return
  ln -s ../flat.spline ../img.kyt ../cut.kyt .
  export HOME="$PWD/home"
  [ -n "$leave" ] && leave="$leave\n"
  if [ "$where" = key ]; then
    run_road "$name" "$road" "$before\n$answer\n$next\n${leave}EXIT\nYES" '-nogr -dim64x64'
  else
    run_road "$name" "$road" \
      "KEYBOARD INTERFACE\n$before\n$answer\n$next\n${leave}EXIT\nEXIT KYTRO\nYES" '-dim64x64'
  fi
}
export -f run_case run_road run_kytro
export KYTRO

# Every row at the keyboard and in the window: the fields run_cases hands
# on (name, before, answer, next, what is said, where, leave).
ALL=()
for ((i = 0; i < ${#CASES[@]}; i += 6)); do
  for where in key window; do
    ALL+=("${CASES[i]}_$where" "${CASES[i + 1]}" "${CASES[i + 2]}" "${CASES[i + 3]}"
      "${CASES[i + 4]}" "$where" "${CASES[i + 5]}")
  done
done
run_cases "${SUBMENU_FAILURES_JOBS:-3}" 7 "${ALL[@]}"

for ((i = 0; i < ${#ALL[@]}; i += 7)); do
  name="${ALL[i]}" next="${ALL[i + 3]}" said="${ALL[i + 4]}"
  for road in com mac; do
    cd "$WORK/run_${name}_$road" || { fail "$name ($road): not run"; continue; }
    out="$name.$road.out"
    cp "$out" "$WORK/out"
    failed_run "$name" "$road" || continue
    expect_count "$out" "$said" 1
    expect_no_text "$out" 'RESET "status"'
    expect_no_text "$out" 'STATUS:'
    left=$(ls -A | grep -v -x -e flat.spline -e img.kyt -e cut.kyt -e home -e out -e "$name.$road.*" -e "$name.mac")
    [ -z "$left" ] || fail "$name ($road): the run wrote $left"
    n=$(grep -c -- ":$next\$" "$out")
    if [ $road = com ]; then
      [ "$n" -eq 1 ] || fail "$name (com): the line after the failure was read $n times"
      expect_count "$out" 'the command is cancelled' 0
    else
      [ "$n" -eq 0 ] || fail "$name (mac): the macro went on after the failure"
      expect_count "$out" 'Macro automatically terminated.' 1
    fi
  done
done
cd "$WORK"
echo "$((${#ALL[@]} / 7 * 2)) runs"
# SUBMENU_FAILURES_KEEP=folder keeps the runs' folders for a look.
[ -z "${SUBMENU_FAILURES_KEEP:-}" ] || { mkdir -p "$SUBMENU_FAILURES_KEEP" && cp -r run_* "$SUBMENU_FAILURES_KEEP"; }
finish
