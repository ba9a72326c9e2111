# A folder, and a file that does not exist, given to INPUT DATA in every
# input format, from the command stream and from a start-up macro: the
# reader names the file at once, in one line (and before the line of the
# macro's end), before it asks anything more, so that the script's next
# line (in an odd case, TITLE, then a title) is never taken as an answer to
# a question about a file that was not read: under the command stream the
# main menu reads it once as its next command, and a start-up macro ends at
# the failure and reads none of it.  Exit status 1.
. "$(dirname "$0")/e2e_lib.sh"

mkdir folder
FORMATS=(
  '1-D ASCII FREE FORMAT' '2-D ASCII FREE FORMAT' 'ADSC DETECTOR FORMAT' 'BINARY (UNFORMATTED)'
  'BRUKER FORMAT' 'BSL FORMAT' 'CURVINO FORMAT' 'COMPRESSED DIFFRACTION DATA'
  'DIP-2000 (MAC SCIENCE)' 'TOLM DATA FORMAT' 'KYTRO STANDARD FORMAT' 'FUJI BAS-2000'
  'GAS 2-D DETECTOR (TOLM)' 'HAMAMATSU PHOTONICS' 'HUFFMAN' 'IMAGEQUANT' 'TAVRO'
  'MAR RESEARCH FORMAT' 'MAR-PCK FORMAT' 'NEW MAR CODE' 'PDS FORMAT' 'PHOTOMETRICS CCD FORMAT'
  'PRINCETON CCD FORMAT' 'RIGAKU R-AXIS' 'TIFF' 'UNKNOWN' 'ZOLV FORMAT'
)
# The file | what the line naming it says
FILES=(folder 'folder: Is a directory' missing.dat 'missing.dat: No such file or directory')

run_case() {
  local name="$1" road="$2" format="$3" file="$4"
  export HOME="$PWD/home.$name.$road"
  mkdir -p "$HOME"
  run_road "$name" "$road" "INPUT DATA\n$format\n$file\ntitlE\ntyPed\nEXIT\nYES" '-nogr -dim64x64'
}
export -f run_case run_road run_kytro
export KYTRO

for ((f = 0; f < ${#FORMATS[@]}; ++f)); do
  for ((i = 0; i < ${#FILES[@]}; i += 2)); do
    for road in com mac; do
      printf '%s\0' "f${f}_${FILES[i]%.*}" "$road" "${FORMATS[f]}" "${FILES[i]}"
    done
  done
done | xargs -0 -n 4 -P "${READER_FOLDERS_JOBS:-4}" bash -c 'run_case "$@"' _

for ((f = 0; f < ${#FORMATS[@]}; ++f)); do
  for ((i = 0; i < ${#FILES[@]}; i += 2)); do
    file="${FILES[i]}" said="${FILES[i + 1]}"
    for road in com mac; do
      out="f${f}_${file%.*}.$road.out" what="${FORMATS[f]} / $file ($road)"
      cp "$out" "$WORK/out"
      rc=$(cat "f${f}_${file%.*}.$road.rc")
      [ "$rc" = 1 ] || fail "$what: exit status $rc, expected 1"
      # One line names the file (the echo of its name aside), with the
      # system's reason.
      n=$(grep -F -- "$file" "$out" | grep -cvF -- ":$file")
      [ "$n" -eq 1 ] || fail "$what: the file is named on $n lines, expected 1"
      expect_count "$out" "$said" 1
      # No other line of failure beside it (the macro's end aside).
      n=$(grep -E '^(WARNING|ERROR):' "$out" | grep -cv 'Macro automatically terminated')
      [ "$n" -eq 1 ] || fail "$what: $n lines of failure, expected 1"
      if [ $road = com ]; then
        n=$(grep -c ':titlE$' "$out")
        [ "$n" -eq 1 ] || fail "$what: the next line was read $n times"
        n=$(grep -c 'ENTER COMMAND .*:titlE$' "$out")
        [ "$n" -eq 1 ] || fail "$what: the next line was not read as the next command"
        expect_line "$out" "INFO: BYE: KYTRO V12.043 exited by user command"
      else
        expect_no_text "$out" ':titlE'
        named=$(grep -n -F -- "$said" "$out" | head -n 1 | cut -d: -f1)
        ended=$(grep -n 'Macro automatically terminated' "$out" | head -n 1 | cut -d: -f1)
        [ -n "$ended" ] || fail "$what: the macro was not ended"
        [ -n "$named" ] && [ -n "$ended" ] && [ "$named" -lt "$ended" ] ||
          fail "$what: the file is not named before the macro's end line"
      fi
    done
  done
done
echo "$((${#FORMATS[@]} * 4)) runs"
# READER_FOLDERS_KEEP=folder keeps the runs' input and output for a look.
keep_runs "${READER_FOLDERS_KEEP:-}"
finish
