#!/usr/bin/env bash
# What the screen reader bridge costs the installer, under a private Xvfb and session bus: time to
# the first mapped window, anonymous memory 3 s after the start (5 runs each, median) and idle CPU
# over 5 s, with accessibility off (no session bus: the state of the start-up benchmark), with the
# bus there but accessibility off (the status is asked, nothing is loaded), and on (org.a11y.Status
# IsEnabled: the bridge is loaded after the first map).
#   bench/accessibility_cost.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
if [ "${ACCESSIBILITY_COST_INNER:-}" != 1 ]; then
  cmake --build "$build" -j2 --target velmora-setup velmora-services sample-setup skinui-atk >/dev/null
  ACCESSIBILITY_COST_INNER=1 exec dbus-run-session -- bash "$0" "$build" 2> >(grep -v 'fd limit' >&2)
fi

work=$(mktemp -d /tmp/accessibility-bench-XXXXXX)
cleanup() { kill "${services_pid:-0}" "${xvfb_pid:-0}" "${launcher_pid:-0}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cc -O2 -o "$work/first_map" bench/anchors/first_map.c -lX11

number=$((150 + $$ % 50))
while [ -e /tmp/.X$number-lock ]; do number=$((number + 1)); done
Xvfb :$number -screen 0 1280x800x24 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$number ] && break; sleep 0.05; done
export DISPLAY=:$number
"$build"/tools/velmora-services/velmora-services --package "$build"/tools/sample-setup/sample-setup \
  >"$work/services.out" 2>&1 &
services_pid=$!
for _ in $(seq 100); do grep -q listening "$work/services.out" && break; sleep 0.1; done
url=$(grep -o 'http://[0-9.:]*' "$work/services.out" | head -1)
export VELMORA_SERVICE_HOST=$url VELMORA_WEB_HOST=$url VELMORA_DOWNLOAD_HOST=$url VELMORA_IP_HOST=$url
export W32_ROOT=$work/drive_c W32_LANGID=0x0409
mkdir -p "$W32_ROOT"
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
launcher_pid=$!
sleep 1

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
anonymous() { awk '/^Anonymous:/ { print $2 }' "/proc/$1/smaps_rollup"; }
status() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled "variant:boolean:$1" >/dev/null
}
measure() {  # name, then environment assignments for env
  local name=$1; shift
  local times=() anon=() cpu=""
  for run in 1 2 3 4 5; do
    read -r t _ < <(env "$@" "$work/first_map" "$build"/app/velmora-setup)
    times+=("$t")
    env "$@" "$build"/app/velmora-setup >/dev/null 2>&1 &
    local pid=$!
    sleep 3
    anon+=("$(anonymous $pid)")
    if [ $run = 1 ]; then
      local ticks before after
      ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
      before=$(ticks); sleep 5; after=$(ticks)
      cpu=$(( (after - before) * 1000 / $(getconf CLK_TCK) ))
    fi
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
  done
  printf '%-44s %6s ms %8s KiB %6s ms\n' "$name" "$(printf '%s\n' "${times[@]}" | median)" \
    "$(printf '%s\n' "${anon[@]}" | median)" "$cpu"
}

echo "velmora-setup                                first map  anonymous  idle CPU in 5 s"
status false
measure "accessibility off, no session bus" -u DBUS_SESSION_BUS_ADDRESS
measure "accessibility off, status asked on the bus"
status true
measure "accessibility on (bridge loaded after map)"
