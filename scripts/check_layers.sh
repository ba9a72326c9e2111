#!/usr/bin/env bash
# Checks that no folder includes a header of a layer above it (or of a
# sibling layer beside it): the libraries io < ma < ov < gs < fio, then the
# application's base < geometry, correction < fitting, operations < core.
# Prints every offending include and fails when there is one.
#
#   bash scripts/check_layers.sh [source root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# folder -> "target level"; folders of one target may include each other.
declare -A layer=(
  [LIBRARIES/IO]="io 1" [LIBRARIES/MA]="ma 2" [LIBRARIES/FITPACK]="ma 2"
  [LIBRARIES/OV]="ov 3" [LIBRARIES/GS]="gs 4" [LIBRARIES/FIO]="fio 5"
  [base]="base 6" [geometry]="geometry 7" [correction]="correction 7"
  [fitting]="fitting 8" [operations]="operations 8" [core]="core 9"
)

# The folder that owns each header, by its name as the include path sees it
# (relative to its folder: "kyt_arrays.h", "internal/kyt_support.h").
declare -A owner=()
for folder in "${!layer[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r header; do
    owner[${header#"$folder"/}]+="$folder "
  done < <(find "$folder" -name '*.h')
done

# The folder of a path inside the tree, or nothing.
folder_of() {
  local path=$1 folder
  for folder in "${!layer[@]}"; do
    [[ $path == "$folder"/* ]] && { echo "$folder"; return; }
  done
}

faults=0
for folder in "${!layer[@]}"; do
  [[ -d $folder ]] || continue
  read -r target level <<<"${layer[$folder]}"
  while IFS= read -r file; do
    while IFS= read -r include; do
      # As the compiler looks: beside the including file first, then by the
      # include path of the layers.
      owners=""
      beside="${file%/*}/$include"
      if [[ -f $beside && $include != *..* ]]; then
        owners=$folder
      elif [[ -f $beside ]]; then
        owners=$(folder_of "$(realpath -m --relative-to=. "$beside")")
      else
        owners=${owner[$include]:-}
      fi
      for other in $owners; do
        other_target=${layer[$other]% *} other_level=${layer[$other]#* }
        if [[ $other_target != "$target" && $other_level -ge $level ]]; then
          echo "$file includes \"$include\" of $other/: $other_target is not below $target" >&2
          faults=$((faults + 1))
        fi
      done
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$folder" \( -name '*.h' -o -name '*.cpp' \))
done

if ((faults > 0)); then
  echo "layer check: $faults include(s) of a higher or sibling layer" >&2
  exit 1
fi
echo "layer check: every include goes to the same or a lower layer"
