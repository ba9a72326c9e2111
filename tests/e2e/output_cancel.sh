# The graphical OUTPUT under a virtual X server of the test's own: CANCEL in
# the file panel of a writer is the user's choice, so the run that only
# cancelled ends with exit status 0 and no "could not be opened" report; a
# name in a folder that does not exist is a failed output, exit status 1.
. "$(dirname "$0")/e2e_lib.sh"
EXAMPLES="$(cd "$(dirname "$0")/../../examples" && pwd)"
if ! command -v Xvfb > /dev/null || ! command -v python3 > /dev/null; then
  echo "Xvfb or python3 missing: skipped"
  exit 77
fi
start_xvfb

PYTHONPATH="$EXAMPLES" python3 - <<'PY'
from kyt_file import write_kyt
write_kyt("image.kyt", "Image", [[float(x + y) for x in range(32)] for y in range(24)])
PY

# run NAME ANSWERS...: the powder diffraction menu inputs image.kyt, then
# OUTPUT with the given answers; the exit status is left in $rc.
run() {
  run_powder_macro "$1" "$WORK/image.kyt" "${@:2}"
}

# CANCEL ("\\" in a macro) in the file panels of KYTRO FORMAT, TAVRO and
# SPREAD SHEET, and in the form of GSAS: nothing written.
before="$(ls; md5sum image.kyt)"
run cancel OUTPUT "KYTRO FORMAT" NO '\\' OUTPUT TAVRO NO '\\' OUTPUT "SPREAD SHEET" YES '\\' \
  OUTPUT GSAS CANCEL
[ "$rc" -eq 0 ] || fail "exit status $rc after cancelled outputs, expected 0"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
[ "$(ls | grep -v -e '^cancel.mac$' -e '^out$'; md5sum image.kyt)" = "$before" ] ||
  fail "files written: $(ls)"

# A file that cannot be opened: the failure counts.
run failed OUTPUT "KYTRO FORMAT" NO "$WORK/no_such_folder/x.kyt" O.K.
[ "$rc" -eq 1 ] || fail "exit status $rc after an output that could not be opened, expected 1"
expect_line out "ERROR: A command failed during a macro. Macro automatically terminated."
finish
