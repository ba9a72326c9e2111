# File names of every length a folder takes, from the command stream: a
# name the input line holds is used whole; a longer one (the line is longer
# than it holds) is the script's failed answer, refused with one line and
# the command cancelled; no file of another name is written or read, the
# command after it runs, and the run ends with exit status 1.
# One table of the places a name is typed.
. "$(dirname "$0")/e2e_lib.sh"

DATA='CREATE DATA\n16\n16\nCADD\n5\n'
BYE='STATISTICS\nEXIT\nYES\n'
RAN='INFO: Statistics of the Region of Interest (ROI):'
REFUSED='ERROR: A line longer than 256 bytes refused for '
# where | the commands and answers, {} standing for the name | times asked
CASES=(
  "KYTRO output" 'OUTPUT DATA\nKYTRO STANDARD FORMAT\n{}\n' 1
  "TAVRO output" 'OUTPUT DATA\n"TAVRO" FORMAT\n{}\n' 1
  "CDD output" 'OUTPUT DATA\nCOMPRESSED DIFFRACTION DATA\n{}\n' 1
  "input" 'OUTPUT DATA\nKYTRO STANDARD FORMAT\n{}\nINPUT DATA\nKYTRO STANDARD FORMAT\n{}\n' 2
  "log" 'OPEN LOG\n{}\n' 1
)
# The name's length in all (with "sub/"): 255 fits the input line, 259 (a
# file name of 255 characters, the longest the folder takes) does not.
for total in 255 259; do
  name="sub/$(head -c $((total - 4)) /dev/zero | tr '\0' n)"
  for ((i = 0; i < ${#CASES[@]}; i += 3)); do
    where="${CASES[i]}" commands="${CASES[i + 1]}" asked="${CASES[i + 2]}"
    row="$where, a name of $total characters"
    rm -rf sub again && mkdir sub
    answer="$name"
    printf '%b' "${DATA}${commands//\{\}/$answer}$BYE" > in
    timeout 60 "$KYTRO" -nogr -com -dim16x16 < in > out 2>&1
    rc=$?
    grep -Fq -- "$RAN" out || fail "$row: the command after the name did not run"
    files=$(ls -A sub)
    if [ "$total" -le 256 ]; then
      [ "$rc" -eq 0 ] || fail "$row: exit status $rc, expected 0"
      [ "$files" = "${name#sub/}" ] || fail "$row: the folder holds \"$files\""
      expect_no_text out WARNING
    else
      [ "$rc" -eq 1 ] || fail "$row: exit status $rc, expected 1"
      [ -z "$files" ] || fail "$row: a file of another name was written: $files"
      expect_count out "$REFUSED" "$asked"
      expect_count out '; the command is cancelled.' "$asked"
      expect_no_text out 'does not correspond'
    fi
  done
done
finish
