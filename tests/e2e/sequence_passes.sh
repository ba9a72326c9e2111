# A keyboard SEQUENCE whose macro runs out somewhere other than the main
# menu's prompt, at the keyboard and at the keyboard of the window: at a
# sub-menu's own prompt (the calculator, Bragg's equation, FIT's SET UP) the next pass
# follows, as at the main menu; inside a command (CREATE DATA's Y size,
# FIT's "Input method", TITLE's text, CADD's value) the sequence ends with
# one line, no status report and no question, and the run counts it; a
# SEQUENCE line in the macro is refused as it is under -com and -mac.  (The
# window's questions: kyt_gui_sequence_ends_test.cpp.)  The typed line after the
# sequence is run by the main menu, never as an answer inside it.  Every
# run is bounded by a time-out, so that a run that waits fails instead of
# hanging.
. "$(dirname "$0")/e2e_lib.sh"
start_xvfb

# the macro's lines | exit status | passes run | lines that end the sequence
CASES=(
  'CALCULATOR' 0 3 0
  "BRAGGS' EQUATION" 0 3 0
  'FIT' 0 3 0
  'FIT\nSET UP' 0 3 0
  'CREATE DATA\n8' 1 1 1
  'FIT\nINPUT PARAMETERS' 1 1 1
  'TITLE' 1 1 1
  'CADD' 1 1 1
  'SEQUENCE\n1\n3\n1\npass.mac\n0' 1 1 1
)
for ((i = 0; i < ${#CASES[@]}; i += 4)); do
  lines="${CASES[i]}" want_rc="${CASES[i + 1]}" passes="${CASES[i + 2]}" ended="${CASES[i + 3]}"
  for road in keyboard window; do
    name=seq$i$road
    mkdir -p "$name" && cd "$name" || exit 1
    { echo '%!*\ BEGINNING OF IO MACRO FILE'; printf '%b\n' "$lines"
      echo '%!*\ END OF IO MACRO FILE'; } > pass.mac
    # LIST VARIABLES is typed after the sequence: the main menu runs it,
    # and nothing inside the sequence may take it as an answer.
    printf 'SEQUENCE\n1\n3\n1\npass.mac\n0\nLIST VARIABLES\nEXIT\nYES\n' > run.in
    if [ $road = keyboard ]; then
      run_kytro run 120 -nogr -dim8x8 +data
    else
      run_kytro run 120 -key -dim64x64 +data
    fi
    what="\"${lines:0:30}\" ($road)"
    [ "$rc" -eq "$want_rc" ] || fail "$what: exit status $rc, expected $want_rc"
    n=$(grep -c 'INFO: Sequence counter value = ' out)
    [ "$n" -eq "$passes" ] || fail "$what: $n passes, expected $passes"
    n=$(grep -c 'Sequence terminated' out)
    [ "$n" -eq "$ended" ] || fail "$what: \"Sequence terminated\" on $n lines, expected $ended"
    if [ "$ended" -eq 0 ]; then
      expect_count out 'INFO: *** END OF SEQUENCE ***' 1
    else
      expect_no_text out 'END OF SEQUENCE'
    fi
    expect_no_text out 'RESET "status"'
    expect_no_text out 'Unknown module'
    expect_no_text out 'Error in opening file'
    # The typed line reached the main menu's prompt and nothing else.
    expect_count out '##COUNT i = ' 1
    expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
    cp out "../$name.out"
    cd ..
  done
done
finish
