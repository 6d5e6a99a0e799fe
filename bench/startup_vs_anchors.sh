#!/usr/bin/env bash
# Whole-process figures, side by side under one private Xvfb, in interleaved rounds (each round runs
# every program once, so a busy moment of a shared machine falls on all of them): the time from exec
# to the first mapped window, and one second later the memory: RSS, anonymous memory (heap and
# anonymous mappings: the program's own cost, whoever else shares its libraries), PSS and USS, from
# /proc/PID/smaps_rollup. The installer runs against the local services, which it asks before its
# window shows; the anchors are the light toolkit's smallest dialog (fl_choice), xmessage and zenity.
# Each figure is the median of the rounds, with its ratio to the light toolkit's. Then the
# installer's idle CPU on its home page.
#   bench/startup_vs_anchors.sh [build-folder] [rounds]
# Builds nothing: the build folder must hold velmora-setup, velmora-services, sample-setup and the
# benchmark helpers first_map and fltk_choice (cmake --build build). Ends only what it started.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-7}
for program in app/velmora-setup tools/velmora-services/velmora-services tools/sample-setup/sample-setup \
               bench/first_map bench/fltk_choice; do
  [ -x "$build/$program" ] || { echo "startup_vs_anchors: $build/$program is missing; build it first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/startup-bench-XXXXXX")
xvfb_pid="" services_pid="" installer_pid=""
cleanup() {
  for pid in $installer_pid $services_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server; its display number comes back through a pipe, its PID is our child's.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
read -r number < "$work/display"
export DISPLAY=:$number

"$build"/tools/velmora-services/velmora-services --package "$build"/tools/sample-setup/sample-setup \
  --event-log "$work/events.log" >"$work/services.out" 2>&1 &
services_pid=$!
for _ in $(seq 100); do grep -q listening "$work/services.out" && break; sleep 0.1; done
url=$(grep -o 'http://[0-9.:]*' "$work/services.out" | head -1)
export VELMORA_SERVICE_HOST=$url VELMORA_WEB_HOST=$url VELMORA_DOWNLOAD_HOST=$url VELMORA_IP_HOST=$url
export W32_ROOT=$work/drive_c W32_LANGID=0x0409
mkdir -p "$W32_ROOT"

names=("velmora-setup" "FLTK fl_choice" "xmessage" "zenity --question")
commands=("$build/app/velmora-setup"
          "$build/bench/fltk_choice"
          "xmessage -buttons No,Yes Are_you_sure_to_exit?"
          "zenity --question --text Are_you_sure_to_exit?")
for round in $(seq "$rounds"); do
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086
    "$build/bench/first_map" ${commands[$i]} >> "$work/figures.$i" || true
    sleep 0.3
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
column() { awk -v c="$2" '$1 >= 0 { print $c }' "$work/figures.$1" | median; }
printf '%-20s %14s %14s %14s %14s %14s\n' "(median of $rounds)" "first map" "anonymous" "RSS" "PSS" "USS"
for i in "${!names[@]}"; do
  line=$(printf '%-20s' "${names[$i]}")
  for c in 1 3 2 4 5; do
    value=$(column "$i" "$c")
    anchor=$(column 1 "$c")
    if [ "$c" -eq 1 ]; then shown=$(printf '%.1f ms' "$value"); else shown=$(awk -v v="$value" 'BEGIN { printf "%.1f MiB", v / 1024 }'); fi
    line+=$(printf ' %9s %4s' "$shown" "$(awk -v v="$value" -v a="$anchor" 'BEGIN { printf "%.2fx", v / a }')")
  done
  echo "$line"
done

# Idle CPU of the installer on its home page over 5 seconds.
"$build"/app/velmora-setup >/dev/null 2>&1 &
installer_pid=$!
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$installer_pid/stat"; }
before=$(ticks); sleep 5; after=$(ticks)
echo "velmora-setup idle on its home page: $(( (after - before) * 1000 / $(getconf CLK_TCK) )) ms of CPU in 5 s"
