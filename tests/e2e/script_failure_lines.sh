# A script's failure is said in one line that names it, with the reason,
# and nothing more: no status report and no question RESET "status" that a
# line written for something else (or the end of the input) would answer.
# Played from a start-up macro and from the command stream, at the keyboard
# and at the window's keyboard; the run ends with exit status 1, the macro
# ends at the failure, and the command stream's next line (LATER) is read
# once, by a menu, as a command.
. "$(dirname "$0")/e2e_lib.sh"
start_xvfb

mkdir folder
# name | the failing lines | what is said once | the lines that leave the
# menu | the scripts
CASES=(
  log_missing 'OPEN LOG\nmissing/x.log' 'WARNING: Error in opening file missing/x.log: No such file or directory' '' 'mac com'
  macro_missing 'START MACRO\nmissing/x.mac' 'missing/x.mac: No such file or directory' '' 'mac com'
  lut_folder 'CALIBRATION\nLOAD LOOK-UP TABLE\nfolder' 'WARNING: Error in opening file: folder: Is a directory' 'EXIT\n' 'mac com'
  fit_folder 'FIT\nINPUT PARAMETERS\nFILE\nfolder' 'WARNING: Error in opening file: folder: Is a directory' 'EXIT\n' 'mac com'
)
for ((i = 0; i < ${#CASES[@]}; i += 5)); do
  name="${CASES[i]}" lines="${CASES[i + 1]}" said="${CASES[i + 2]}" leave="${CASES[i + 3]}"
  for road in keyboard window; do
    options=(-nogr -dim8x8 +data)
    [ $road = window ] && options=(-key -dim64x64 +data)
    for script in ${CASES[i + 4]}; do
      run=$name.$road.$script
      printf '%b\n' "$lines\nLATER\n${leave}EXIT\nYES" > "$run.script"
      if [ $script = mac ]; then
        cp "$run.script" "$run.mac"
        run_kytro "$run" 120 "${options[@]}" "-mac$run.mac"
      else
        cp "$run.script" "$run.in"
        run_kytro "$run" 120 "${options[@]}" -com
      fi
      [ "$rc" -eq 1 ] || fail "$run: exit status $rc, expected 1"
      cp out "$run.out"
      expect_count out "$said" 1
      expect_no_text out 'RESET "status"'
      expect_no_text out 'STATUS: '
      expect_no_text out 'Unknown module'
      expect_no_text out 'WARNING: The input ended before'
      expect_no_text out 'No usable'
      n=$(grep -c 'LATER' out)
      if [ $script = mac ]; then
        expect_count out 'Macro automatically terminated' 1
        [ "$n" -eq 0 ] || fail "$run: the macro went on after the failure"
      else
        [ "$n" -ge 1 ] || fail "$run: the line after the failure was not read"
        expect_no_text out 'file: LATER'
      fi
    done
  done
done
finish
