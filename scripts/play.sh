#!/usr/bin/env bash
# Starts the game in a window, or the headless demo when there is no display to open one on.
set -euo pipefail
exe="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running the headless demo instead"
  out="$(mktemp -d)"
  "$exe" --headless --seconds 20 --user-data "$out/user" --screenshot "$out/demo.png" --screenshot-at 600
  echo "play: a screenshot of frame 600 is in $out/demo.png"
  exit 0
fi
exec "$exe"
