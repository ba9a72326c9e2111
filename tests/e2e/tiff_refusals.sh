# A TIFF whose strip list cannot be read, input at the keyboard with the
# default region answers: the run does not crash, the file is refused with
# the reason, the data input before stay, and the run says it failed.  (The
# line naming the file is the input menu's, checked with the other failed
# inputs; the window's is checked here.)  The
# file is the 188-byte one that once ended the program with a segmentation
# fault: 4 x 268435459 16-bit pixels of one row a strip, whose StripOffsets
# entry has field type 65535 and a count of 4280156163.
. "$(dirname "$0")/e2e_lib.sh"
command -v python3 > /dev/null || { echo "python3 is needed to make the fixture"; exit 77; }

python3 - <<'PY'
open("strips.tif", "wb").write(bytes.fromhex(
    "4d4d002a00000008000701000003000000010004000001010004000000011000000301020003000000010010000001"
    "03000300000001000100000106000300000001000100000111ffffff1e00030000009e011600040000000100000001"
    "000000000026000000000000000000000000000000000000000040000000040000000000d100000000000000000000"
    "0000000000000000000000000000fffffffb000000aa000000b2000000ba0000018404b005083509600a8c0bb80ce4"))
PY
[ "$(stat -c %s strips.tif)" = 188 ] || fail "the fixture is not 188 bytes"

# Data made first, then the TIFF with six default answers, then the data
# written: they must be the data made before.
printf 'CREATE DATA\n64\n64\nINPUT DATA\nTIFF\nstrips.tif\n\n\n\n\n\n\nOUTPUT DATA\nKYTRO STANDARD FORMAT\nkept.kyt\nEXIT\nYES\n' |
  timeout 60 "$KYTRO" -nogr -dim64x64 -com > out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "exit status $rc after the refused TIFF, expected 1"
expect_line out "WARNING: The addresses of the image strips are stored as TIFF field type 65535,"
expect_line out "         which cannot be read as a list of 4280156163 strip addresses."
expect_line out "WARNING: Cannot decode image"
[ -f kept.kyt ] || fail "the data made before were not written after the refused file"
expect_line out "INFO: BYE: KYTRO V12.043 exited by user command"

# The window's INPUT of the same file, its region form cut to 64 rows: the
# reason, then the line naming the file.
start_xvfb
printf 'POWDER DIFFRACTION (2-D)\nINPUT\nstrips.tif\nY-END\n64\nO.K.\nEXIT\nEXIT KYTRO\nYES\n' > window.in
run_kytro window 60 -dim64x64 +data -com
[ "$rc" -eq 1 ] || fail "exit status $rc after the refused TIFF in the window, expected 1"
expect_line out "WARNING: The addresses of the image strips are stored as TIFF field type 65535,"
expect_line out "WARNING: PROBLEM INPUTTING DATA FROM FILE: strips.tif"
finish
