#!/usr/bin/env bash
# Downloads a 512 MiB package from velmora-services on loopback through the installer's worker and
# with curl -o, in the same run, and prints both times and their ratio.
#   bench/download_vs_curl.sh [build-folder]
set -euo pipefail
build="${1:-build}"
size=$((512 * 1024 * 1024))
work=$(mktemp -d)
trap 'kill $services 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/tools/velmora-services/velmora-services" --package-size "$size" --no-announce-sha256 --event-log "$work/events.log" > "$work/services.out" &
services=$!
for _ in $(seq 300); do grep -q listening "$work/services.out" 2>/dev/null && break; sleep 0.1; done
url=$(sed -n 's/^listening on //p' "$work/services.out")
package="$url/down/down?path=velmora_online.exe"

start=$(date +%s.%N)
curl -s -o "$work/curl.bin" "$package"
curl_seconds=$(echo "$(date +%s.%N) - $start" | bc)

export W32_ROOT="$work/drive_c"
export VELMORA_SERVICE_HOST="$url" VELMORA_WEB_HOST="$url" VELMORA_DOWNLOAD_HOST="$url" VELMORA_IP_HOST="$url"
worker_line=$("$build/bench/download_bench" | grep -o 'worker:.*')
worker_seconds=$(echo "$worker_line" | sed -n 's/^worker: \([0-9.]*\) s wall.*/\1/p')

echo "curl -o: $curl_seconds s"
echo "$worker_line"
echo "ratio worker/curl: $(echo "scale=2; $worker_seconds / $curl_seconds" | bc)"
