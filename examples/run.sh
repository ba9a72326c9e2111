#!/usr/bin/env bash
# The example job: runs the macro double.mac with graphics off on the example
# image example.kyt (made by make_example_image.py), which writes the image
# doubled to doubled.kyt in the program's own format.
#
#   bash examples/run.sh path/to/kytro [work folder]
#
# The job runs in the work folder (default: a new temporary folder), with
# HOME there too so that the defaults file of the user is not touched.
set -euo pipefail
kytro="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
work="${2:-$(mktemp -d "${TMPDIR:-/tmp}/kytro_example.XXXXXX")}"
mkdir -p "$work"
cp "$here/example.kyt" "$here/double.mac" "$work/"
cd "$work"
HOME="$work" "$kytro" -nogr -key -macdouble.mac < /dev/null
echo
echo "Input:  $work/example.kyt"
echo "Output: $work/doubled.kyt"
