# Every kind of prompt of the graphical interface answered by a script with
# a line too long to be taken, "?", an empty line, or no line at all (the
# end of the input): a menu's prompt, a value box, a form's field name and
# a form's value, a yes/no question, the help box and a click count, from
# the command stream and from a start-up macro (standard input not a
# terminal), under a virtual X server of the test's own.  Each run must end
# by itself (a time-out fails it) with the exit status the case gives, say
# its failure in exactly one line, and read the line written after the
# answer in step: by the question it was written for.
. "$(dirname "$0")/e2e_lib.sh"
start_xvfb

IP='IMAGE PROCESSING (GENERAL)'
PD='POWDER DIFFRACTION (2-D)'
D='-dim64x64 +data'
LONG="$(head -c 300 /dev/zero | tr '\0' n)"

# A line too long at a question is refused by the read step in one line,
# counted, and the question asked again; an empty line at a menu's prompt
# of the command stream is one refusal.  Every row runs: a row left out
# when the build seemed not to do so would hide the very fault it is there
# to catch.

# name | the lines before the failing answer | the answer (L: the line too
# long, E: an empty line, -: none, the input ends) | the lines after it, the
# first written for the question, in an odd case so that its echo is told
# from every other line | the exit status | what the run says once (an
# extended regular expression; '' nothing) | the echo of the line after the
# answer read by its question (-: the input ended) | how often a start-up
# macro reads that line (0: the macro ended at the failure) | the roads
CASES=(
  # A menu's prompt (MATHS).  A start-up macro that runs out at a menu's
  # prompt hands the run to the window: no end of the input there.
  menu_help "$IP\nMATHS" '?' 'o.K.\nEXIT\nEXIT' 0 '' 'ENTER COMMAND: [O.K.]:o.K.' 1 'com mac'
  menu_long "$IP\nMATHS" L 'exiT\nEXIT' 1 'longer than 256 bytes' 'MENU CHOICE (GRAPHICAL INPUT):exiT' 1 'com mac'
  # A line of NUL bytes is refused as a line of no choice, and asked again.
  menu_nul "$IP\nMATHS" '\0\0\0' 'exiT\nEXIT' 1 'A line holding a NUL byte refused for MENU CHOICE' 'MENU CHOICE (GRAPHICAL INPUT):exiT' 1 'com mac'
  menu_end "$IP\nMATHS" - '' 0 '' - 0 com
  # A value box (MATHS, SCALAR +).
  value_help "$IP\nMATHS\nSCALAR +" '?' '1.5\nEXIT\nEXIT' 0 '' 'ADDITION CONSTANT [1.000000]:1.5' 1 'com mac'
  value_long "$IP\nMATHS\nSCALAR +" L '1.5\nEXIT\nEXIT' 1 'longer than 256 bytes' 'ADDITION CONSTANT [1.000000]:1.5' 1 'com mac'
  value_empty "$IP\nMATHS\nSCALAR +" E 'exiT\nEXIT' 0 '' 'MENU CHOICE (GRAPHICAL INPUT):exiT' 1 'com mac'
  value_end "$IP\nMATHS\nSCALAR +" - '' 1 'WARNING: The input ended before "MATHS" was complete' - 0 'com mac'
  # A form's field name (INTEGRATE's geometry form).
  field_help "$PD\nINTEGRATE" '?' 'canceL\nEXIT' 0 '' 'MENU CHOICE (GRAPHICAL INPUT):canceL' 1 'com mac'
  field_long "$PD\nINTEGRATE" L 'canceL\nEXIT' 1 'longer than 256 bytes' 'MENU CHOICE (GRAPHICAL INPUT):canceL' 1 'com mac'
  field_empty "$PD\nINTEGRATE" E 'exiT' 1 'An empty line is no choice for EXPERIMENTAL GEOMETRY' 'MENU CHOICE (GRAPHICAL INPUT):exiT' 0 'com mac'
  field_end "$PD\nINTEGRATE" - '' 1 'WARNING: The input ended before "INTEGRATE" was complete' - 0 'com mac'
  # A form's value (INTEGRATE's WAVELENGTH).
  form_value_help "$PD\nINTEGRATE\nWAVELENGTH" '?' '1.5\nCANCEL\nEXIT' 0 '' ' [1.540000]:1.5' 1 'com mac'
  form_value_long "$PD\nINTEGRATE\nWAVELENGTH" L '1.5\nCANCEL\nEXIT' 1 'longer than 256 bytes' ' [1.540000]:1.5' 1 'com mac'
  form_value_empty "$PD\nINTEGRATE\nWAVELENGTH" E 'canceL\nEXIT' 0 '' 'MENU CHOICE (GRAPHICAL INPUT):canceL' 1 'com mac'
  form_value_end "$PD\nINTEGRATE\nWAVELENGTH" - '' 1 'WARNING: The input ended before "INTEGRATE" was complete' - 0 'com mac'
  # A yes/no question (OUTPUT's USE of the current data's file name).
  yes_no_help "$PD\nOUTPUT\nKYTRO FORMAT" '?' 'nO\nout.kyt\nEXIT' 0 '' 'MENU CHOICE (GRAPHICAL INPUT):nO' 1 'com mac'
  yes_no_long "$PD\nOUTPUT\nKYTRO FORMAT" L 'nO\nout.kyt\nEXIT' 1 'longer than 256 bytes' 'MENU CHOICE (GRAPHICAL INPUT):nO' 1 'com mac'
  yes_no_end "$PD\nOUTPUT\nKYTRO FORMAT" - '' 1 'WARNING: The input ended before "OUTPUT" was complete' - 0 'com mac'
  # The help box of a menu's "?".
  help_box_help "$PD\n?" '?' 'o.K.\nEXIT' 0 '' 'ENTER COMMAND: [O.K.]:o.K.' 1 'com mac'
  help_box_long "$PD\n?" L 'o.K.\nEXIT' 1 'longer than 256 bytes' 'ENTER COMMAND: [O.K.]:o.K.' 1 'com mac'
  help_box_empty "$PD\n?" E 'exiT' 0 '' 'MENU CHOICE (GRAPHICAL INPUT):exiT' 1 'com mac'
  help_box_end "$PD\n?" - '' 1 'WARNING: The input ended before "\?" was complete' - 0 'com mac'
  # A click count (ZOOM IN's NUMBER OF COORDINATES).
  count_help "$IP\nZOOM IN" '?' '0\nEXIT' 0 '' 'NUMBER OF COORDINATES (GRAPHICAL INPUT) (Range: 0 to 2):0' 1 'com mac'
  count_empty "$IP\nZOOM IN" E 'exiT' 1 'An empty line refused for NUMBER OF COORDINATES' 'MENU CHOICE (GRAPHICAL INPUT):exiT' 0 'com mac'
  count_end "$IP\nZOOM IN" - '' 1 'WARNING: The input ended before "ZOOM IN" was complete' - 0 'com mac'
  # A value box of a command in a sub-menu (POWDER DIFFRACTION's BEAM
  # CENTRE, KEYBOARD): a bad value is said in its one line, no status
  # report after it.  A line of a NUL byte is no empty line (the value's
  # default): it is refused in its own words and asked again, as a line
  # too long, and the next line answers (the default again, so that the
  # runs, which share the defaults file, offer the same default).
  beam_word "$PD\nBEAM CENTRE\nKEYBOARD" 'wide' 'exiT' 1 'Value "wide" refused for X-PIXEL COORDINATE OF BEAM CENTRE' 'MENU CHOICE (GRAPHICAL INPUT):exiT' 0 'com mac'
  beam_12x8 "$PD\nBEAM CENTRE\nKEYBOARD" '12x8' 'exiT' 1 'Value "12x8" refused for X-PIXEL COORDINATE OF BEAM CENTRE' 'MENU CHOICE (GRAPHICAL INPUT):exiT' 0 'com mac'
  beam_nul "$PD\nBEAM CENTRE\nKEYBOARD" '\0' '500\n500\nexiT' 1 'A line holding a NUL byte refused for X-PIXEL COORDINATE OF BEAM CENTRE' 'X-PIXEL COORDINATE OF BEAM CENTRE [500.0000]:500' 1 'com mac'
  beam_end "$PD\nBEAM CENTRE\nKEYBOARD" - '' 1 'WARNING: The input ended before "BEAM CENTRE" was complete' - 0 'com mac'
  # An empty line at a menu's prompt.
  menu_empty "$IP\nMATHS" E 'exiT\nEXIT' 1 'Null command entered|An empty line is no choice for MENU CHOICE' 'MENU CHOICE (GRAPHICAL INPUT):exiT' 0 'com mac'
)
W=9

# run_case NAME ROAD BEFORE ANSWER AFTER OPTIONS: the run of one case.
run_case() {
  local name="$1" road="$2" before="$3" answer="$4" after="$5" options="$6" lines
  lines="$before"
  case "$answer" in
    L) lines+="\n$LONG" ;;
    E) lines+="\n" ;;
    -) ;;
    *) lines+="\n$answer" ;;
  esac
  if [ "$answer" != - ]; then
    lines+="${after:+\n$after}\nEXIT KYTRO\nYES"
  fi
  run_road "$name" "$road" "$lines" "$options"
}
export LONG KYTRO
export -f run_case run_road run_kytro
for ((i = 0; i < ${#CASES[@]}; i += W)); do
  for road in ${CASES[i + 8]}; do
    printf '%s\0' "${CASES[i]}" "$road" "${CASES[i + 1]}" "${CASES[i + 2]}" "${CASES[i + 3]}" "$D"
  done
done | xargs -0 -n 6 -P "${WINDOW_PROMPTS_JOBS:-3}" bash -c 'run_case "$@"' _

for ((i = 0; i < ${#CASES[@]}; i += W)); do
  name="${CASES[i]}" expected="${CASES[i + 4]}" said="${CASES[i + 5]}" echo="${CASES[i + 6]}"
  for road in ${CASES[i + 8]}; do
    out="$name.$road.out"
    rc=$(cat "$name.$road.rc")
    if [ "$rc" = "no window" ]; then
      fail "$name ($road): the window did not open"
      continue
    fi
    [ "$rc" -ne 124 ] || { fail "$name ($road): the run did not end"; continue; }
    [ "$rc" -eq "$expected" ] || fail "$name ($road): exit status $rc, expected $expected"
    # One line for the failure, and no other failure said beside it.
    if [ -n "$said" ]; then
      n=$(grep -cE -- "$said" "$out")
      [ "$n" -eq 1 ] || fail "$name ($road): \"$said\" said $n times"
    fi
    # (A warning written while a question waits follows its prompt.)
    failures=$(grep -cE '(^|:)(ERROR|WARNING):|does not correspond|is no choice|refused for|STATUS:|Problem in form widget|Please enter' "$out")
    [ "$failures" -eq "$([ -z "$said" ] && echo 0 || echo 1)" ] ||
      fail "$name ($road): $failures lines of failure"
    # The line after the answer is read by the question it was written for,
    # once (under the command stream, or a macro that goes on), or never (a
    # macro that ended at the failure); after the end of the input nothing
    # is asked again and again.
    if [ "$echo" != - ]; then
      n=1
      [ $road = mac ] && n="${CASES[i + 7]}"
      expect_count "$out" "$echo" "$n"
    fi
    [ "$(grep -c 'MENU CHOICE (GRAPHICAL INPUT)' "$out")" -le 12 ] ||
      fail "$name ($road): the menus asked again and again"
  done
done
keep_runs "${WINDOW_PROMPTS_KEEP:-}"
finish
