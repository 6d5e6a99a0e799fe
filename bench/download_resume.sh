#!/usr/bin/env bash
# A resumed retry against a full download of the same 512 MiB package on loopback, through the
# installer's worker: the first try breaks off at 90 %, the retry continues from the bytes on disk.
# Each is measured without and with the package's SHA-256 announced (the hash of the whole file is
# checked after either download).
#   bench/download_resume.sh [build-folder]
set -euo pipefail
build="${1:-build}"
size=$((512 * 1024 * 1024))
drop=$((size * 9 / 10))
work=$(mktemp -d "${TMPDIR:-/tmp}/download-resume-XXXXXX")
services=""
trap 'if [ -n "$services" ]; then kill "$services" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

# Starts the services with the given options; sets url.
serve() {
  if [ -n "$services" ]; then kill "$services" 2>/dev/null || true; wait "$services" 2>/dev/null || true; fi
  : > "$work/services.out"
  "$build/tools/velmora-services/velmora-services" --package-size "$size" --event-log "$work/events.log" "$@" > "$work/services.out" &
  services=$!
  for _ in $(seq 300); do grep -q listening "$work/services.out" 2>/dev/null && break; sleep 0.1; done
  url=$(sed -n 's/^listening on //p' "$work/services.out")
  export VELMORA_SERVICE_HOST="$url" VELMORA_WEB_HOST="$url" VELMORA_DOWNLOAD_HOST="$url" VELMORA_IP_HOST="$url"
}

# One run of the worker in the drive W32_ROOT names; prints its wall seconds.
worker() {
  "$build/bench/download_bench" | sed -n 's/^worker: \([0-9.]*\) s wall.*/\1/p'
}

for hash in --no-announce-sha256 --announce-sha256; do
  serve "$hash"
  export W32_ROOT="$work/full$hash"
  full=$(worker)
  serve "$hash" --drop-after "$drop" --drop-times 1
  export W32_ROOT="$work/resumed$hash"
  worker > /dev/null  # breaks off at 90 %
  resumed=$(worker)
  echo "${hash#--}: full download $full s, resumed retry after 90 % $resumed s, ratio $(echo "scale=3; $resumed / $full" | bc)"
done
