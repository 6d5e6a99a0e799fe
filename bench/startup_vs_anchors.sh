#!/usr/bin/env bash
# Whole-process figures, side by side in one run under a private Xvfb (5 runs each, median): time from
# exec to the first mapped window and resident memory one second later, for the installer (against the
# local services, which it asks before showing its window) and three anchors: a minimal FLTK program
# showing fl_choice, xmessage and zenity --question. Then the installer's idle CPU on its home page.
#   bench/startup_vs_anchors.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bash scripts/setup libfltk1.3-dev libx11-dev x11-utils zenity >/dev/null
cmake --build "$build" -j2 --target velmora-setup velmora-services sample-setup >/dev/null

work=$(mktemp -d /tmp/startup-bench-XXXXXX)
cleanup() { kill "${services_pid:-0}" "${xvfb_pid:-0}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

cc -O2 -o "$work/first_map" bench/anchors/first_map.c -lX11
g++ -O2 -o "$work/fltk_choice" bench/anchors/fltk_choice.cxx $(fltk-config --cxxflags --ldflags)

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null)
read -r number <&3
xvfb_pid=$(pgrep -n Xvfb)
export DISPLAY=:$number

"$build"/tools/velmora-services/velmora-services --package "$build"/tools/sample-setup/sample-setup \
  --event-log "$work/events.log" >"$work/services.out" 2>&1 &
services_pid=$!
for _ in $(seq 100); do grep -q listening "$work/services.out" && break; sleep 0.1; done
url=$(grep -o 'http://[0-9.:]*' "$work/services.out" | head -1)
export VELMORA_SERVICE_HOST=$url VELMORA_WEB_HOST=$url VELMORA_DOWNLOAD_HOST=$url VELMORA_IP_HOST=$url
export W32_ROOT=$work/drive_c W32_LANGID=0x0409
mkdir -p "$W32_ROOT"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
measure() {  # name, command...
  local name=$1; shift
  local times=() rss=()
  for _ in 1 2 3 4 5; do
    read -r t r < <("$work/first_map" "$@")
    times+=("$t"); rss+=("$r")
    sleep 0.3
  done
  printf '%-28s %8s ms %10s MiB\n' "$name" "$(printf '%s\n' "${times[@]}" | median)" \
    "$(printf '%s\n' "${rss[@]}" | median | awk '{ printf "%.1f", $1 / 1024 }')"
}

echo "first mapped window (median of 5)      resident memory 1 s later"
measure "velmora-setup" "$build"/app/velmora-setup
measure "FLTK fl_choice" "$work/fltk_choice"
measure "xmessage" xmessage -buttons No,Yes "Are you sure to exit?"
measure "zenity --question" zenity --question --text "Are you sure to exit?"

# Idle CPU of the installer on its home page over 5 seconds.
"$build"/app/velmora-setup >/dev/null 2>&1 &
pid=$!
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks); sleep 5; after=$(ticks)
kill "$pid" 2>/dev/null || true
echo "velmora-setup idle on its home page: $(( (after - before) * 1000 / $(getconf CLK_TCK) )) ms of CPU in 5 s"
