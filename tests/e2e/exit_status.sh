# The exit status of batch runs: 0 for a run that ended in order, 1 when a
# command failed (its report written), 2 when the program could not start;
# a failed input in a command stream neither ends the stream nor stops the
# echo of its lines.
. "$(dirname "$0")/e2e_lib.sh"

# Arrays too large for any machine: the report, and no start.  (The
# sanitizers' allocator is told to fail the allocation as the system would.)
ASAN_OPTIONS="${ASAN_OPTIONS:-}:allocator_may_return_null=1" \
  "$KYTRO" -nogr -com -dim1000000x1000000 < /dev/null > out 2>&1
rc=$?
[ $rc -eq 2 ] || fail "exit status $rc for arrays that cannot be reserved, expected 2"
expect_text out "Memory allocation failed"
expect_no_text out "Main menu"

# A failed input: the warning, the next commands still run and are echoed,
# and the run reports the failure.
printf 'no image\n' > junk.kyt
printf 'x' > junk.tdf
printf 'INPUT DATA\nKYTRO STANDARD FORMAT\njunk.kyt\nINPUT DATA\nTAVRO\njunk.tdf\n\nTITLE\nAfter\nEXIT\nYES\n' |
  "$KYTRO" -nogr -com > out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "exit status $rc after a failed input, expected 1"
expect_line out "WARNING: The file junk.kyt could not be read: it is not an image that can be input in the format KYTRO STANDARD FORMAT"
expect_line out 'WARNING: The file junk.tdf could not be read: no start of a header ("{") is found in it (it is read in whole blocks of 1024 bytes)'
expect_no_text out "Macro automatically terminated"
expect_text out "Main menu: ENTER COMMAND [IMAGE]:INPUT DATA"
expect_text out "FILE FORMAT [KYTRO STANDARD FORMAT]:TAVRO"
expect_text out "NEW TITLE [ ]:After"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"

# Failures of a command stream that leave no bad status, and commands that
# fail with one: each is reported, counts for exit status 1, and the script
# goes on with its next command.
# lines of the script | a line of the report
CASES=(
  'OUTPUT DTA\n' "WARNING: Entered text does not correspond to any of the available choices."
  'RUN MACRO\nmissing.mac\n' "WARNING: Error in opening file: missing.mac"
  'CREATE DATA\n8\n8\nOUTPUT DATA\nCBF\n' "WARNING: NOT PRESENTLY AVAILABLE"
  'OPEN LOG\nnofolder/run.log\n' "nofolder/run.log"
  'START MACRO\nnofolder/rec.mac\n' "nofolder/rec.mac"
)
NEXT='CREATE DATA\n8\n8\nSTATISTICS\nEXIT\nYES\n'
for ((i = 0; i < ${#CASES[@]}; i += 2)); do
  script="${CASES[i]}" report="${CASES[i + 1]}"
  printf '%b' "$script$NEXT" | "$KYTRO" -nogr -com -dim8x8 > out 2>&1
  rc=$?
  [ $rc -eq 1 ] || fail "$script: exit status $rc, expected 1"
  grep -Fq -- "$report" out || fail "$script: no \"$report\" in the output"
  grep -Fq "INFO: Statistics of the Region of Interest (ROI):" out ||
    fail "$script: the next command did not run"
  expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"
  expect_no_text out "Macro automatically terminated"
done

# A command refused for want of data only warns: the stream goes on, and
# says so (no macro plays under it).
printf 'STATISTICS\n%b' "$NEXT" | "$KYTRO" -nogr -com -dim8x8 > out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit status $rc after a command refused for want of data, expected 0"
expect_line out "WARNING: The command was not carried out; the command stream goes on"
expect_no_text out "Macro automatically terminated"
expect_text out "INFO: Statistics of the Region of Interest (ROI):"

# The defaults file cannot be saved (its name is taken by a folder).
rm -f "$HOME/.kytro.def"
mkdir "$HOME/.kytro.def"
printf 'EXIT\nYES\n' | "$KYTRO" -nogr -com > out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "exit status $rc after a failed save of the defaults, expected 1"
expect_line out "WARNING: Problem saving default values to $HOME/.kytro.def: Is a directory"
rmdir "$HOME/.kytro.def"
# ... or its folder is not there: the one line says why, nothing before it.
printf 'EXIT\nYES\n' | HOME="$WORK/none" timeout 120 "$KYTRO" -nogr -com > out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "exit status $rc after a save of the defaults into no folder, expected 1"
expect_line out "WARNING: Problem saving default values to $WORK/none/.kytro.def: No such file or directory"
expect_no_text out "IO_OPEN_ASCIIFILE"

# The defaults are never saved over a file the run wrote there itself: the
# log (closed at exit before the save) and a recorded macro are kept
# whole, the save refused in one line and counted.
for what in 'OPEN LOG' 'START MACRO'; do
  rm -f "$HOME/.kytro.def"
  printf '%s\n~/.kytro.def\nCREATE DATA\n8\n8\nEXIT\nYES\n' "$what" |
    timeout 120 "$KYTRO" -nogr -com -dim8x8 > out 2>&1
  rc=$?
  [ $rc -eq 1 ] || fail "$what onto the defaults file: exit status $rc, expected 1"
  case "$what" in
    'OPEN LOG') reason='it is the log file of this run' kept='CREATE DATA' ;;
    *) reason='it is the macro file recorded in this run' kept='CREATE DATA' ;;
  esac
  expect_count out "WARNING: Problem saving default values to $HOME/.kytro.def: $reason" 1
  [ -f "$HOME/.kytro.def" ] && [ ! -L "$HOME/.kytro.def" ] || fail "$what: no file left"
  grep -Fq "$kept" "$HOME/.kytro.def" || fail "$what: the file the run wrote is not whole"
  expect_no_text "$HOME/.kytro.def" "DATABASE DEFAULT VALUES FILE"
done
rm -f "$HOME/.kytro.def"

# ~/.kytro.def a link to the 2-D text file the run reads, or to a notes
# file: no defaults file, it is not read, one line says so at the start,
# and at exit it is kept byte for byte, no second line, nothing counted.
# A defaults file the run reads as its data is not saved over either (the
# save refused in one line and counted).
printf '1 2 3\n4 5 6\n' > data2d.txt
printf 'my notes\nline two\nline three\n' > notes.txt
printf 'DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n1\n2\n' > defaults.txt
for target in data2d.txt notes.txt defaults.txt; do
  cp "$target" orig
  rm -f "$HOME/.kytro.def"
  ln -s "$WORK/$target" "$HOME/.kytro.def"
  read="data2d.txt\n3\n2\n0"
  [ "$target" = defaults.txt ] && read="~/.kytro.def\n2\n1\n2"
  printf "INPUT DATA\n2-D ASCII FREE FORMAT\n$read\nEXIT\nYES\n" |
    timeout 120 "$KYTRO" -nogr -com > out 2>&1
  rc=$?
  cmp -s "$target" orig || fail "$target behind the defaults file was changed"
  [ -L "$HOME/.kytro.def" ] || fail "$target: the link ~/.kytro.def was replaced"
  said="WARNING: The file ~/.kytro.def does not begin with the defaults file's two header lines: it is not read as defaults, kept as it is and not saved at exit"
  if [ "$target" = defaults.txt ]; then
    [ $rc -eq 1 ] || fail "$target behind the defaults file: exit status $rc, expected 1"
    expect_no_text out "$said"
    expect_count out "WARNING: Problem saving default values to $WORK/$target: it is a file the current data were read from" 1
  else
    [ $rc -eq 0 ] || fail "$target behind the defaults file: exit status $rc, expected 0"
    expect_count out "$said" 1
    expect_no_text out "Problem saving default values"
  fi
done
rm -f "$HOME/.kytro.def"

# A defaults file that cannot be read whole after its header lines (600 NUL
# bytes, a carriage return inside a line of control and high bytes, a last
# key without its value): one line
# says so at the start, and at exit it is kept byte for byte, no second
# line, nothing counted.
header='DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n'
{ printf "$header"; head -c 600 /dev/zero; } > nuls.def
{ printf "${header}K1\nv1\n"; for i in $(seq 1 31) $(seq 128 255); do printf "\\$(printf %03o "$i")"; done; } > bytes.def
printf "${header}K1\nv1\nDANGLING\n" > dangling.def
for damaged in nuls.def bytes.def dangling.def; do
  rm -f "$HOME/.kytro.def"
  cp "$damaged" "$HOME/.kytro.def"
  printf 'EXIT\nYES\n' | timeout 120 "$KYTRO" -nogr -com > out 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$damaged as the defaults file: exit status $rc, expected 0"
  cmp -s "$damaged" "$HOME/.kytro.def" || fail "$damaged as the defaults file was changed"
  expect_count out "WARNING: The defaults file ~/.kytro.def cannot be read whole after its header lines" 1
  n=$(grep -c 'WARNING' out)
  [ "$n" -eq 1 ] || fail "$damaged as the defaults file: $n warnings, expected 1"
done
rm -f "$HOME/.kytro.def"

# A run in order, ended by EXIT or by the end of its input.
printf 'ADD\nEXIT\nYES\n' | "$KYTRO" -nogr -com > out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit status $rc for a run in order"
printf 'ADD\n' | "$KYTRO" -nogr -com > out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit status $rc at the end of the input"
expect_line out "INFO: BYE: KYTRO V12.043 end of input"
expect_no_text out "exited by user command"
finish
