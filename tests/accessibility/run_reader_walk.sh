#!/usr/bin/env bash
# Runs one screen reader walk (reader_walk.py) in a private session bus, or skips it (exit 77) with
# a message when a program it needs is not installed.
#   tests/accessibility/run_reader_walk.sh installer|installer-en|hello|hello-bus-gone BUILD_FOLDER
set -euo pipefail
here=$(dirname "$0")
missing=()
for program in dbus-run-session dbus-send Xvfb xdotool; do
  command -v "$program" >/dev/null || missing+=("$program")
done
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=("at-spi-bus-launcher (at-spi2-core)")
/usr/bin/python3 -c 'import gi, pyatspi' 2>/dev/null || missing+=("pyatspi (python3-pyatspi)")
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: not installed: ${missing[*]}"
  exit 77
fi
# Leaks of the sanitized build are the framework's business, not the bus's helpers'.
exec dbus-run-session -- /usr/bin/python3 "$here/reader_walk.py" "$1" "$2"
