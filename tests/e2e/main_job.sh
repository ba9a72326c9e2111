# The main job of the README: examples/run.sh, with no display, starts its
# own virtual X server and plays powder.mac into the graphical menus; the
# calibrant refinement finds the simulated distance and the written scan
# has its peaks at the calibrant's 2-theta values.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
if ! command -v Xvfb > /dev/null || ! command -v python3 > /dev/null; then
  echo "Xvfb or python3 missing: skipped"
  exit 77
fi

rc=0
# A work folder given relative to where the job is started.
env -u DISPLAY bash "$EXAMPLES/run.sh" "$KYTRO" job > out 2>&1 || rc=$?
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
[ -f "$WORK/job/calibrant.kyt" ] || fail "no calibrant image"
if grep -Fq '"INTEGRATE" is not available yet' out; then
  echo "The integration is not part of the build yet: the rest skipped"
  [ "$FAILURES" -ne 0 ] && finish
  exit 77
fi
[ "$rc" -eq 0 ] || fail "run.sh failed"
expect_text out "calibrant 2-theta"
# The calibrant refinement finds the simulated distance, 150 mm.
python3 - out <<'PY' || fail "refined distance away from 150 mm"
import sys
key = "INFO: Refined sample to detector distance = "
found = [l for l in open(sys.argv[1]) if l.startswith(key)]
assert found, "no refined distance"
mm = float(found[-1][len(key):].split()[0])
assert abs(mm - 150.0) < 0.1, mm
PY
# Every ring's peak within 0.02 degrees of its calibrant value.
python3 - out <<'PY' || fail "peaks away from the calibrant's 2-theta values"
import sys
rows = [l.split() for l in open(sys.argv[1]) if l.startswith("  ") and l.split()[0].isdigit()]
assert len(rows) == 3, rows
for row in rows:
    assert len(row) == 5, row
    assert abs(float(row[4])) < 0.02, row
PY
finish
