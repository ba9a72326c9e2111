# Failed output from a script, one table of writers by failure: under a
# file-size limit, in a full folder with no free inode (a small tmpfs of its
# own), into a folder that does not exist, onto a name that is a folder and
# into the home folder of a user who does not exist.  Every writer of the
# output menu leaves the old file as it was and no temporary file beside it,
# says in one line which file failed and why, takes exactly its own answers
# (none of them runs as a command, and the command after them runs), and
# the run ends with exit status 1; the same run without the failure
# replaces the file and ends with 0.
. "$(dirname "$0")/e2e_lib.sh"

DATA='CREATE DATA\n128\n128\nCADD\n5\n'
NEXT='STATISTICS\n'
BYE='EXIT\nYES\n'
RAN='INFO: Statistics of the Region of Interest (ROI):'
# format | file | the answers after the format, {} standing for the file
CASES=(
  "KYTRO STANDARD FORMAT" old.kyt '{}\n'
  "TIFF INTEGERS" old.tif '{}\n2 BYTE UNSIGNED INTEGERS\n\n\n'
  "BINARY (UNFORMATTED)" old.bin '{}\n\n\n\n\n\n'
  "4-BYTE INTEGERS" old.i4 '{}\n\n\n\n\n\n'
  "DENZO MAR FORMAT" old.cor '{}\n\n\n\n\n'
  '"TAVRO" FORMAT' old.tdf '{}\n'
  "COMPRESSED DIFFRACTION DATA" old.cdd '{}\n'
  "CURVINO" old.cvn '{}\nYES\n1\n'
  "GSAS" old.gsas '{}\nYES\n1\n'
  "PowderCIF" old.cif '{}\nYES\n1\n'
  "3CAM" old.3cam '{}\nYES\n1\n'
  "MCA FORMAT" old.mca '{}\n\n'
  "SPREAD SHEET" old.spr 'YES\n{}\n'
  "BSL FORMAT" A01000.BSL '{}\n'
  "HUFFMAN" old.huf '{}\n\n\n'
)
# The commands of every run, in order: an answer of a writer read as a
# command would stand among them.
COMMANDS='CREATE DATA|CADD|OUTPUT DATA|STATISTICS|EXIT|'
# failure | folder of the file | the system's reason in the message
# (a name that is a folder is made so; the unknown user's warning names no
# file)
FAILURES_TABLE=(
  "size limit" d "File too large"
  "no free inode" m "No space left on device"
  "missing folder" nofolder "No such file or directory"
  "a folder as the name" d "Is a directory"
  "unknown user" "~nosuchuser_kytro" "Problem obtaining home directory information"
)

# commands_run: the answers given to the main menu, joined by "|", with
# any line a question passed on as the next command.
commands_run() {
  sed -n -e 's/^Main menu: ENTER COMMAND \[[^]]*\]://p' \
    -e 's/^WARNING: "status" reset: "\(.*\)" is no YES or NO.*/\1/p' out | tr '\n' '|'
}

# run LIMIT INPUT: kytro on INPUT with graphics off, its files limited to
# LIMIT blocks of 1 kB (none for ""); its output (through a pipe, so beyond
# the limit) in "out", its exit status in $rc.
run() {
  printf '%b' "$2" > in
  if [ -n "$1" ]; then
    (ulimit -f "$1" && exec "$KYTRO" -nogr -com -dim128x128 < in 2>&1) | cat > out
    rc=${PIPESTATUS[0]}
  else
    "$KYTRO" -nogr -com -dim128x128 < in > out 2>&1
    rc=$?
  fi
}

# A tmpfs of 3 inodes: its root, the old file and one more, taken by a
# file that fills the space.  Mounting needs the right to (root in CI).
mkdir m
mounted=""
if mount -t tmpfs -o size=32k,nr_inodes=3 tmpfs m 2> /dev/null; then
  mounted=1
  trap 'umount "$WORK/m" 2> /dev/null; rm -rf "$WORK"' EXIT
else
  echo "mount of a small tmpfs not permitted: the no-free-inode rows are skipped"
fi

old=$(head -c 3000 /dev/zero | tr '\0' o)
for ((f = 0; f < ${#FAILURES_TABLE[@]}; f += 3)); do
  failure="${FAILURES_TABLE[f]}" dir="${FAILURES_TABLE[f + 1]}" reason="${FAILURES_TABLE[f + 2]}"
  [ "$dir" = m ] && [ -z "$mounted" ] && continue
  for ((i = 0; i < ${#CASES[@]}; i += 3)); do
    format="${CASES[i]}" name="${CASES[i + 1]}" answers="${CASES[i + 2]}"
    row="$format, $failure"
    file="$dir/$name"
    if [ "$dir" = m ]; then
      rm -rf m/* m/.[!.]* 2> /dev/null
    else
      rm -rf d nofolder && mkdir d
    fi
    folder_name=""
    [ "$failure" = "a folder as the name" ] && folder_name=1
    if [ -n "$folder_name" ]; then
      mkdir "$file"
      [ "$format" = "BSL FORMAT" ] && printf 'values' > "$dir/A01001.BSL"
    elif [ -d "$dir" ]; then
      printf '%s' "$old" > "$file"
      # BSL: the data file named by the header is kept too.
      [ "$format" = "BSL FORMAT" ] && printf 'values' > "$dir/A01001.BSL"
      [ "$dir" = m ] && { head -c 1M /dev/zero > m/fill; } 2> /dev/null
    fi
    input="${DATA}OUTPUT DATA\n$format\n${answers//\{\}/$file}$NEXT$BYE"
    run "$([ "$failure" = "size limit" ] && echo 1)" "$input"
    [ "$rc" -eq 1 ] || fail "$row: exit status $rc after a failed write, expected 1"
    if [ -n "$folder_name" ]; then
      [ -d "$file" ] && [ -z "$(ls -A "$file")" ] || fail "$row: the folder was changed"
    fi
    if [ -d "$dir" ]; then
      [ -n "$folder_name" ] || printf '%s' "$old" | cmp -s - "$file" ||
        fail "$row: the old file was changed"
      left=$(ls -A "$dir" | grep -v -x -e "$name" -e A01001.BSL -e fill)
      [ -z "$left" ] || fail "$row: left $left"
      [ "$format" = "BSL FORMAT" ] &&
        { [ "$(cat "$dir/A01001.BSL")" = values ] || fail "$row: BSL data file changed"; }
    fi
    # One line names the file (for BSL the header or its data file) and the
    # reason.
    named="$file"
    [ "$format" = "BSL FORMAT" ] && named="$dir/A0100"
    [ "$failure" = "unknown user" ] && named=""
    n=$(grep -F -- "$named" out | grep -Fc -- "$reason")
    [ "$n" -eq 1 ] || { fail "$row: $n lines name $named with \"$reason\""; tail -n 30 out >&2; }
    grep -Fq -- "$RAN" out || fail "$row: the command after the failed write did not run"
    ran=$(commands_run)
    [ "$ran" = "$COMMANDS" ] || fail "$row: the commands run were $ran"
    grep -Fxq "INFO: BYE: KYTRO V12.043 exited by user command" out ||
      fail "$row: the run did not end through EXIT"
  done
done

# Without the failure the file is replaced and the run ends well.
for ((i = 0; i < ${#CASES[@]}; i += 3)); do
  format="${CASES[i]}" name="${CASES[i + 1]}" answers="${CASES[i + 2]}"
  rm -rf d && mkdir d
  file="d/$name"
  printf '%s' "$old" > "$file"
  [ "$format" = "BSL FORMAT" ] && printf 'values' > d/A01001.BSL
  run "" "${DATA}OUTPUT DATA\n$format\n${answers//\{\}/$file}$NEXT$BYE"
  [ "$rc" -eq 0 ] || fail "$format: exit status $rc after a write in order, expected 0"
  printf '%s' "$old" | cmp -s - "$file" && fail "$format: the old file was not replaced"
  [ -z "$(ls -A d | grep kytro-)" ] || fail "$format: a temporary file was left"
  expect_text out "$RAN"
  ran=$(commands_run)
  [ "$ran" = "$COMMANDS" ] || fail "$format: the commands run were $ran"
done

# A data file and its header file are put in place together: with room for
# the new data file alone (one free inode) neither is replaced, and the
# header file is named with the reason.
if [ -n "$mounted" ]; then
  umount m && mount -t tmpfs -o size=1m,nr_inodes=4 tmpfs m
  for format in "BINARY (UNFORMATTED)" "4-BYTE INTEGERS"; do
    rm -rf m/* m/.[!.]* 2> /dev/null
    printf 'old data' > m/old.bin
    printf 'old header' > m/old.bin.info
    run "" "${DATA}OUTPUT DATA\nHEADER FILES\nOUTPUT DATA\n$format\nm/old.bin\n\n\n\n\n\n$NEXT$BYE"
    row="$format with its header file, room for one file"
    [ "$rc" -eq 1 ] || fail "$row: exit status $rc, expected 1"
    [ "$(cat m/old.bin)" = "old data" ] || fail "$row: the old data file was changed"
    [ "$(cat m/old.bin.info)" = "old header" ] || fail "$row: the old header file was changed"
    [ "$(ls -A m | tr '\n' ' ')" = "old.bin old.bin.info " ] || fail "$row: left $(ls -A m)"
    expect_count out "m/old.bin.info: No space left on device" 1
    ran=$(commands_run)
    [ "$ran" = "CREATE DATA|CADD|OUTPUT DATA|OUTPUT DATA|STATISTICS|EXIT|" ] ||
      fail "$row: the commands run were $ran"
  done
fi

# A log the disk does not take: one warning, and the run reports it.
run 1 "OPEN LOG\nrun.log\n${DATA}$(printf 'STATISTICS\\n%.0s' $(seq 20))$BYE"
[ "$rc" -eq 1 ] || fail "exit status $rc after a failed log, expected 1"
expect_count out "WARNING: The log file run.log could not be written (File too large)" 1
finish
