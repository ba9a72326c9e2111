#!/usr/bin/env bash
# The keyboard example: runs the macro double.mac with graphics off on the example
# image example.kyt (made by make_example_image.py), which writes the image
# doubled to doubled.kyt in the program's own format.
#
#   bash examples/double.sh path/to/kytro [work folder]
#
# The job runs in the work folder (default: a new temporary folder), with
# HOME there too so that the defaults file of the user is not touched.
set -euo pipefail
kytro="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
work="${2:-$(mktemp -d "${TMPDIR:-/tmp}/kytro_example.XXXXXX")}"
mkdir -p "$work"
# Absolute, so that HOME and the names below still lead to it once the job
# has changed into it.
work="$(cd "$work" && pwd)"
cp "$here/example.kyt" "$here/double.mac" "$work/"
cd "$work"
HOME="$work" "$kytro" -nogr -key -macdouble.mac < /dev/null
echo
echo "Input:  $work/example.kyt"
echo "Output: $work/doubled.kyt"
if command -v python3 >/dev/null 2>&1; then
  python3 - "$here" "$work" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from kyt_file import read_kyt
before = read_kyt(sys.argv[2] + "/example.kyt")
after = read_kyt(sys.argv[2] + "/doubled.kyt")
nx, ny, a = before["data_array"]
_, _, b = after["data_array"]
print("Result: %d x %d image \"%s\"" % (nx, ny, after["title"]))
print("        input  sum %.1f, maximum %.1f" % (sum(a), max(a)))
print("        output sum %.1f, maximum %.1f (the input doubled)" % (sum(b), max(b)))
PY
fi
