# PRINT GRAPHICS from a keyboard script with the window open (a virtual X
# server of the test's own): a PostScript file the disk does not take (here
# a size limit) leaves the old file of the name as it was, says which file
# failed and why, and the run ends with exit status 1, whether the file is
# ended by END GRAPHICS FILE or by the end of the run; without the limit the
# file replaces the old one and the run ends with 0.
. "$(dirname "$0")/e2e_lib.sh"
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb missing: skipped"
  exit 77
fi
start_xvfb

NEXT='LIST VARIABLES\n'
RAN='INFO: No program variables are presently defined'
BYE='EXIT\nYES\n'

# run LIMIT INPUT: kytro with the window on INPUT, its files limited to
# LIMIT blocks of 1 kB (none for ""); its output (through a pipe, so beyond
# the limit) in "out", its exit status in $rc.
run() {
  rm -rf d && mkdir d && printf 'old\n' > d/p.ps
  printf '%b' "$2" > in
  if [ -n "$1" ]; then
    (ulimit -f "$1" && exec timeout 300 "$KYTRO" -com -key -dim64x64 < in 2>&1) | cat > out
    rc=${PIPESTATUS[0]}
  else
    timeout 300 "$KYTRO" -com -key -dim64x64 < in > out 2>&1
    rc=$?
  fi
  if grep -Fq "problem opening the graphics output window" out; then
    echo "The graphics system cannot open a window yet: skipped"
    exit 77
  fi
}

# road | what ends the file
CASES=(
  "END GRAPHICS FILE" "END GRAPHICS FILE\n$NEXT$BYE"
  "the end of the run" "$NEXT$BYE"
)
for ((i = 0; i < ${#CASES[@]}; i += 2)); do
  road="${CASES[i]}"
  run 2 "PRINT GRAPHICS\nd/p.ps\n${CASES[i + 1]}"
  [ "$rc" -eq 1 ] || fail "$road: exit status $rc after a failed print file, expected 1"
  [ "$(cat d/p.ps)" = old ] || fail "$road: the old file was changed"
  [ "$(ls -A d)" = p.ps ] || fail "$road: left $(ls -A d)"
  n=$(grep -F "d/p.ps" out | grep -Fc "File too large")
  [ "$n" -eq 1 ] || fail "$road: $n lines name d/p.ps with the reason"
  grep -Fq -- "$RAN" out || fail "$road: the command after PRINT GRAPHICS did not run"
  expect_no_text out "Problem saving default values"
done

run "" "PRINT GRAPHICS\nd/p.ps\nEND GRAPHICS FILE\n$NEXT$BYE"
[ "$rc" -eq 0 ] || fail "exit status $rc after a print file in order, expected 0"
[ "$(tail -n 1 d/p.ps)" = "% End of PostScript file" ] || fail "the old file was not replaced"
[ "$(ls -A d)" = p.ps ] || fail "left $(ls -A d)"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
finish
