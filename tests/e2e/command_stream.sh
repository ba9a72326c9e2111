# Commands from standard input with graphics off: banner, refused commands
# and their remedies, abbreviations, the confirmed exit and the shut-down.
. "$(dirname "$0")/e2e_lib.sh"

# The ambiguous "EX" counts as a line that matches no item: exit status 1.
printf 'ADD\nIMAGE\nEX\nEXI\nYES\n' | "$KYTRO" -nogr -com > out 2>&1
[ $? -eq 1 ] || fail "exit code"
[ "$(head -n 1 out)" = " " ] || fail "first line is not empty"
expect_line out "                      PROGRAM  KYTRO  Version: V12.043"
expect_line out "KYTRO: 2-D Detector Calibration/Correction; File re-formatting; 2-D Fitting"
expect_line out "INFO: The graphics system has been turned off by a command line option"
expect_line out "$(printf -- '-%.0s' $(seq 78))"
expect_text out "Main menu: ENTER COMMAND [INPUT DATA]:ADD"
expect_line out "WARNING: No data exists at the moment, you must \"INPUT DATA\" or \"CREATE DATA\""
expect_text out "Main menu: ENTER COMMAND [INPUT DATA]:IMAGE"
expect_line out "WARNING: Graphics system is turned off. You must \"EXIT\" and restart KYTRO"
expect_text out "Main menu: ENTER COMMAND [EXIT]:EX"
expect_text out "ambiguous"
expect_text out "CONFIRM EXIT [NO]:YES"
expect_no_text out "RESET"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
expect_line out "INFO: (No commercial software is used within KYTRO.)"
[ -f "$HOME/.kytro.def" ] || fail "no defaults file"
# The trailer comes after the defaults are saved and is the last output.
[ "$(tail -n 3 out | head -n 1)" = "INFO: (No commercial software is used within KYTRO.)" ] ||
  fail "trailer is not last"

# A stream that ends without EXIT shuts down in order too.
rm -f "$HOME/.kytro.def"
printf 'FILTER\n' | "$KYTRO" -nogr -com > out 2>&1
[ $? -eq 0 ] || fail "exit code at the end of the stream"
expect_line out "WARNING: Not yet implemented"
expect_text out "Main menu: ENTER COMMAND [FILTER]:"
expect_line out "INFO: BYE: KYTRO V12.043 end of input"
[ -f "$HOME/.kytro.def" ] || fail "no defaults file at the end of the stream"
expect_count out "Main menu: ENTER COMMAND" 2

# Without a display the window cannot open: the help text, then the
# keyboard interface.
printf 'EXIT\nYES\n' | env -u DISPLAY "$KYTRO" -key -com > out 2>&1
expect_line out "WARNING: There was a problem opening the graphics output window. This may be a"
expect_line out "         GRAPHICS OUTPUT and the \"GRAPHICS USER INTERFACE\" are UNAVAILABLE."
expect_text out "Main menu: ENTER COMMAND [INPUT DATA]:EXIT"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"

# Shared-memory arrays are not available: the message, and a failed run.
printf 'EXIT\nYES\n' | "$KYTRO" -nogr -com -id=42 > out 2>&1
[ $? -eq 2 ] || fail "exit code after -id= is not 2 (could not start)"
expect_line out "NOTE: Memory ID =         42"
expect_line out "ERROR: Shared memory is not presently available under Windows"
expect_no_text out "Main menu"
finish
