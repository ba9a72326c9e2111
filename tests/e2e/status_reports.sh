# What a user is told when a file ends early or cannot be read, and that a
# command refused stays a plain refusal: no stale error position reported by
# every later command, no internal routine named, no RESET prompt, the menu
# ready for the next command.
. "$(dirname "$0")/e2e_lib.sh"

BYE='EXIT\nYES\n'
STATS='STATISTICS\n'

# A 2-D text file one value short, then a command that must run cleanly.
printf '1 2 3\n4 5\n' > short.txt
# A 1-D column file read to its end (0 coordinates: to the end).
printf '1 10\n2 20\n3 30\n' > columns.txt
# A Bruker frame whose header gives no row count, and a TIFF file whose
# first directory lies beyond its end.
python3 - << 'EOF'
import struct
def line(key, value):
    return (key.ljust(7) + ':' + value).ljust(80).encode()
head = b''.join(line(k, v) for k, v in
                [('FORMAT', '86'), ('HDRBLKS', '5'), ('NOVERFL', '0'), ('NPIXELB', '2'),
                 ('NCOLS', '4')])
head += b'\x1a' + b'.' * 79
open('norows.001', 'wb').write(head.ljust(2560, b'\0') + bytes(32))
open('far.tif', 'wb').write(b'II' + struct.pack('<HI', 42, 100000) + bytes(64))
EOF

# name | standard input
CASES=(
  short "INPUT DATA\n2-D ASCII FREE FORMAT\nshort.txt\n3\n2\n0\n${STATS}${BYE}"
  columns "INPUT DATA\n1-D ASCII FREE FORMAT\ncolumns.txt\n\n0\n0\n0\n1\n2\n${STATS}${BYE}"
  bruker "INPUT DATA\nBRUKER FORMAT\nnorows.001\nCREATE DATA\n8\n8\n${STATS}${BYE}"
  tiff "INPUT DATA\nTIFF\nfar.tif\nCREATE DATA\n8\n8\n${STATS}${BYE}"
  peaks "CREATE DATA\n64\n64\nCALIBRATION\nFIND PEAKS\nEXIT\nNO\n${STATS}${BYE}"
)
for ((i = 0; i < ${#CASES[@]}; i += 2)); do
  printf '%b' "${CASES[i + 1]}" | "$KYTRO" -nogr -com -dim64x64 > "${CASES[i]}.out" 2>&1
  expect_line "${CASES[i]}.out" "INFO: BYE: KYTRO V12.043 exited by user command"
  expect_no_text "${CASES[i]}.out" "error position has"
  expect_no_text "${CASES[i]}.out" "IO_READ_FILE"
  expect_no_text "${CASES[i]}.out" "FIO_INP_2D"
  expect_no_text "${CASES[i]}.out" "RESET"
  expect_no_text "${CASES[i]}.out" "is not open"
done

expect_text short.out "could not be read: the file ended after 5 of 6 values"
expect_line columns.out "INFO:    3 X/Y coordinates per data-set have been found"
expect_text bruker.out "could not be read: its header gives no valid number of rows (NROWS)"
expect_line tiff.out "WARNING: The file far.tif could not be read: it is damaged or cut: its first image directory (byte 100000) lies beyond the end of the file (72 bytes)"
# FIND PEAKS without the window: said once, nothing searched, and the next
# command of the stream is read as a command.
expect_count peaks.out "\"FIND PEAKS\" needs the graphics window" 1
expect_no_text peaks.out "illegal relationship"
expect_text peaks.out "Calibration sub-menu: ENTER COMMAND [FIND PEAKS]:EXIT"
# After each refusal the next line of the stream is a command again.
for name in bruker tiff; do
  expect_text "$name.out" "Main menu: ENTER COMMAND [IMAGE]:CREATE DATA"
done
for name in short columns bruker tiff peaks; do
  expect_text "$name.out" "]:STATISTICS"
done

[ "$FAILURES" -eq 0 ]
