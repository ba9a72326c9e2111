# A refused command inside a start-up macro ends the macro with its frame;
# missing variance arrays only warn and the macro goes on.  "+data" defines
# the data from the start.
. "$(dirname "$0")/e2e_lib.sh"

printf 'VARIANCES DEFINITION\nADD\nFILTER\n' > job.mac
printf 'EXIT\nYES\n' | "$KYTRO" -nogr +data -macjob.mac > out 2>&1
[ $? -eq 0 ] || fail "exit code"
expect_line out "Before calls to KYT_AXES"
expect_line out "After calls to KYT_AXES"
expect_line out "WARNING: No variance arrays exist at the moment, you must \"EXIT\" and"
expect_line out "         restart with error arrays  defined"
expect_line out "WARNING: No data is stored in the memory at present, you must use \"STORE\""
expect_count out "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING" 2
expect_line out "ERROR: Bad \"WARNING: occured during a macro. Macro automatically terminated."
expect_no_text out "FILTER"
expect_text out "Main menu: ENTER COMMAND [STORE]:"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
finish
