# The keyboard's typed value prompts (an integer, a real, a double, a
# yes/no) and its list questions inside commands answered badly by a
# script: a word for a number, a number out of range, a word for YES or NO,
# a width of 0 for GAUSSIAN (no Gaussian: its range begins above 0), a line
# longer than 256 bytes, a word that is none of a list's choices
# (DEFINE VARIABLE's data type, INPUT DATA's FILE FORMAT).  The prompt asks again and the script's next
# line answers it, as a macro written by hand or by an older recorder
# (which kept the refused lines too) relies on; but the refusal is named in one line with
# the question and its range, and counted, so that the run ends with exit
# status 1.  Each row runs at the keyboard and in the window's KEYBOARD
# INTERFACE, under the command stream and as the start-up macro with
# standard input not a terminal.  After the command, TITLE is given (in an
# odd case) with a title of its own: it must be read once, as a command,
# and the title once, as the title, so that the script is back in step.
. "$(dirname "$0")/e2e_lib.sh"
start_xvfb

# name | lines before the refused answer | the refused answer | the line
# that answers the question asked again, and the command's lines after it |
# what the run must say | where it runs (EXIT in the window's KEYBOARD
# INTERFACE asks no confirmation)
CASES=(
  int_word 'CREATE DATA' '12x8' '16\n16'
    'WARNING: Value "12x8" refused for X DATA SIZE (Range: 1 to 64): the question is asked again' 'key window'
  int_range 'CREATE DATA\n16' '65' '16'
    'WARNING: Value "65" refused for Y DATA SIZE (Range: 1 to 64): the question is asked again' 'key window'
  real_word 'SLEEP' 'soon' '0'
    'WARNING: Value "soon" refused for LENGTH OF PAUSE (seconds) (Range: 0.0 to 1000.000): the question is asked again'
    'key window'
  real_range 'SLEEP' '-1' '0'
    'WARNING: Value "-1" refused for LENGTH OF PAUSE (seconds) (Range: 0.0 to 1000.000): the question is asked again'
    'key window'
  logical_word 'DIMENSIONS\n64\n64' 'MAYBE' 'NO\nNO'
    'WARNING: Value "MAYBE" refused for CREATE MEMORY: the question is asked again' 'key window'
  confirm_exit 'EXIT' 'MAYBE' 'NO'
    'WARNING: Value "MAYBE" refused for CONFIRM EXIT: the question is asked again' 'key'
  width_zero 'CREATE DATA\n16\n16\nGAUSSIAN\n\n\n\n' '0' '3\n2'
    'WARNING: Value "0" refused for STANDARD DEVIATION WIDTH FOR FIRST AXIS (Range: 1.000000E-30 to 1.700000E+38): the question is asked again'
    'key window'
  second_width_zero 'CREATE DATA\n16\n16\nGAUSSIAN\n\n\n\n\n' '0' '3'
    'WARNING: Value "0" refused for STANDARD DEVIATION WIDTH FOR SECOND AXIS (Range: 1.000000E-30 to 1.700000E+38): the question is asked again'
    'key window'
  int_long 'CREATE DATA' "$(head -c 300 /dev/zero | tr '\0' 7)" '16\n16'
    'WARNING: A line longer than 256 bytes refused for X DATA SIZE (Range: 1 to 64): the question is asked again'
    'key window'
  logical_long 'DIMENSIONS\n64\n64' "$(head -c 300 /dev/zero | tr '\0' Y)" 'NO\nNO'
    'WARNING: A line longer than 256 bytes refused for CREATE MEMORY: the question is asked again'
    'key window'
  list_type 'DEFINE VARIABLE\nNUM' 'BOGUS' 'INTEGER VALUE\n3'
    'WARNING: Value "BOGUS" refused for ENTER DATA TYPE OF VARIABLE (no such choice): the question is asked again'
    'key window'
  list_format 'INPUT DATA' 'BOGUS' 'KYTRO STANDARD FORMAT\nin.kyt'
    'WARNING: Value "BOGUS" refused for FILE FORMAT (no such choice): the question is asked again' 'key window'
)

# The image INPUT DATA reads.
printf 'CREATE DATA\n8\n8\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nin.kyt\nEXIT\nYES\n' |
  "$KYTRO" -nogr -com -dim64x64 > /dev/null 2>&1
[ -f in.kyt ] || fail "in.kyt was not written"

# run_case NAME ROAD BEFORE ANSWER AGAIN WHERE: the case's lines under ROAD
# at the keyboard (WHERE key) or in the window's KEYBOARD INTERFACE (WHERE
# window).
run_case() {
  local name="$1" road="$2" before="$3" answer="$4" again="$5" where="$6"
  local lines="$before\n$answer\n$again\ntitlE\ntyPed"
  if [ "$where" = key ]; then
    run_road "$name" "$road" "$lines\nEXIT\nYES" '-nogr -dim64x64'
  else
    run_road "$name" "$road" "KEYBOARD INTERFACE\n$lines\nEXIT\nEXIT KYTRO\nYES" '-dim64x64'
  fi
}
export -f run_case run_road run_kytro
export KYTRO

# Every row at the keyboard and in the window: the fields run_cases hands
# on (name, before, answer, again, what is said, where).
ALL=()
for ((i = 0; i < ${#CASES[@]}; i += 6)); do
  for where in ${CASES[i + 5]}; do
    ALL+=("${CASES[i]}_$where" "${CASES[i + 1]}" "${CASES[i + 2]}" "${CASES[i + 3]}"
      "${CASES[i + 4]}" "$where")
  done
done
run_cases "${TYPED_ANSWERS_JOBS:-3}" 6 "${ALL[@]}"

for ((i = 0; i < ${#ALL[@]}; i += 6)); do
  name="${ALL[i]}" answer="${ALL[i + 2]}" said="${ALL[i + 4]}"
  for road in com mac; do
    out="$name.$road.out"
    cp "$out" "$WORK/out"
    failed_run "$name" "$road" || continue
    expect_count "$out" "$said" 1
    expect_count "$out" " refused for " 1
    # (A line too long to be taken is echoed as far as it is read.)
    n=$(grep -c -- ":${answer:0:256}\$" "$out")
    [ "$n" -eq 1 ] || fail "$name ($road): the refused answer was read $n times"
    # The script is back in step: its TITLE is read once, as a command,
    # and the title once, as the new title.
    n=$(grep -c -- 'ENTER COMMAND .*:titlE$' "$out")
    [ "$n" -eq 1 ] || fail "$name ($road): TITLE was read $n times as a command"
    n=$(grep -c -- '^NEW TITLE .*:tyPed$' "$out")
    [ "$n" -eq 1 ] || fail "$name ($road): the title was read $n times as the title"
    expect_count "$out" ':tyPed' 1
    expect_no_text "$out" 'does not correspond'
    expect_no_text "$out" 'Macro automatically terminated'
    expect_no_text "$out" 'the command is cancelled'
    expect_line "$out" "INFO: BYE: KYTRO V12.043 exited by user command"
  done
done
echo "$((${#ALL[@]} / 6 * 2)) runs"

# Without a window the beam centre's menu proposes a method it can carry
# out: the geometry's questions answered by their defaults (empty lines)
# are all taken, and the script's TITLE after them is read as a command.
# A click method the script chooses without a window is refused, named and
# counted (exit status 1), and the menu's default answers it again.
for row in 'geometry_defaults|0|' 'geometry_click|1|CIRCLE COORDINATES\n'; do
  IFS='|' read -r name status choice <<< "$row"
  for road in com mac; do
    run_road "$name" "$road" "GEOMETRY (EXPERIMENT)\n$choice\n\n\n\n\n\n\n\ntitlE\ntyPed\nEXIT\nYES" \
      '-nogr -dim64x64 +data'
    out=$name.$road.out
    cp "$out" "$WORK/out"
    rc=$(cat "$name.$road.rc")
    [ "$rc" -eq "$status" ] || fail "GEOMETRY (EXPERIMENT) $name ($road): exit status $rc, expected $status"
    expect_count "$out" 'WARNING: No graphics window: use "KEYBOARD" or "NO CHANGE"' "$status"
    [ "$status" -eq 1 ] || expect_no_text "$out" 'No graphics window'
    n=$(grep -c -- '^NEW TITLE .*:tyPed$' "$out")
    [ "$n" -eq 1 ] || fail "GEOMETRY (EXPERIMENT) $name ($road): the title was read $n times"
  done
done
# TYPED_ANSWERS_KEEP=folder keeps the runs' input and output for a look.
keep_runs "${TYPED_ANSWERS_KEEP:-}"
finish
