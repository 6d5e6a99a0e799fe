#!/usr/bin/env bash
# An idle window program under Xvfb with the x11 driver: prints the CPU time it used over 5 seconds
# of doing nothing. It should be 0.00 (the message loop waits on the X connection and its queue).
#   bench/x11_idle_cpu.sh [build-folder]
set -euo pipefail
build="${1:-build}"
exec 3< <(Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp -noreset 4>&1 2>/dev/null)
read -r number <&3
xvfb=$!
trap 'kill $program $xvfb 2>/dev/null || true' EXIT
until xdpyinfo -display ":$number" >/dev/null 2>&1; do sleep 0.05; done

DISPLAY=":$number" W32_DISPLAY=x11 "$build/bench/idle_window" &
program=$!
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
before=$(ticks)
sleep 5
after=$(ticks)
hz=$(getconf CLK_TCK)
echo "idle window: $(echo "scale=2; ($after - $before) / $hz" | bc) s of CPU in 5 s"
