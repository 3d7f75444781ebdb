#!/usr/bin/env bash
# Writes the README's pictures of the game into docs/: the main menu, a run, and the castle siege
# of a new player's first level, played from the menu by the headless demo's taps and swerves.
#
#   scripts/screenshots.sh EXE [OUT_DIR]    (OUT_DIR default: docs/ of this tree)
set -euo pipefail
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
out="${2:-$here/../docs}"
mkdir -p "$out"
user="$(mktemp -d)"
trap 'rm -rf "$user"' EXIT
# Frames at 60 per second: the menu once the first level stands behind it, the run a few seconds
# after the first swerve, the ball striking the castle.
"$exe" --headless --seed 7 --seconds 22 --ads unavailable --user-data "$user" \
  --input "$here/demo-input.json" \
  --screenshot "$out/menu.png" --screenshot-at 110 \
  --screenshot "$out/run.png" --screenshot-at 420 \
  --screenshot "$out/siege.png" --screenshot-at 1200
echo "screenshots: $out/menu.png, $out/run.png and $out/siege.png"
