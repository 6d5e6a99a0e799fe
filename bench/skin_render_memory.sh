#!/usr/bin/env bash
# The skin renderer on a skin of 350,000 plain controls (3.5 MB of markup): wall time, CPU time and
# peak resident memory, beside the same build of one control as the baseline of the process itself.
#   bench/skin_render_memory.sh [build-folder]
set -euo pipefail
build="${1:-build}"
render="$build/tools/skin-render/skin-render"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
skin() {
  printf '<Window size="400,300"><VerticalLayout>' >"$folder/$1"
  head -c $(( $2 * 10 )) /dev/zero | sed 's/\x0\{10\}/<Control\/>/g' >>"$folder/$1"
  printf '</VerticalLayout></Window>' >>"$folder/$1"
}
skin One.xml 1
skin Many.xml 350000
for name in One Many; do
  /usr/bin/time -f "$name.xml: %e s wall, %U s user, %S s system, %M KiB resident" \
    "$render" -o "$folder/$name.png" "$folder" "$name.xml"
done
