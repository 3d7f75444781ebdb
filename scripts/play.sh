#!/usr/bin/env bash
# Starts the game in a window, or the headless demo when there is no display to open one on.
set -euo pipefail
exe="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running the headless demo instead"
  # A fresh player's first level from the main menu: the play control, two swerves, the run to
  # the castle, the shot, and the siege's result screen.
  out="$(mktemp -d)"
  here="$(cd "$(dirname "$0")" && pwd)"
  shots=()
  for at in 60:menu 420:run 1150:flight 1260:impact 2000:result; do
    shots+=(--screenshot "$out/${at#*:}.png" --screenshot-at "${at%%:*}")
  done
  "$exe" --headless --seed 7 --seconds 45 --ads unavailable --user-data "$out/user" \
    --input "$here/demo-input.json" "${shots[@]}"
  echo "play: screenshots of the menu, the run, the flight to the castle, the impact and the result are in $out"
  exit 0
fi
exec "$exe"
