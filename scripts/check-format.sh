#!/usr/bin/env bash
# Checks that clang-format (version 14, the repository's .clang-format) leaves every .h and .cpp
# of the source folders unchanged; prints the files it would change.
#
#   scripts/check-format.sh [TREE]    (TREE: the checkout to check, default this one)
set -euo pipefail
tree="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
format="${CLANG_FORMAT:-clang-format-14}"
command -v "$format" >/dev/null || { echo "check-format: $format is not installed (make deps)" >&2; exit 1; }
[ -f "$tree/.clang-format" ] || { echo "check-format: $tree/.clang-format is missing" >&2; exit 1; }

# Build trees and hidden folders (.git, .ci) hold no sources of ours.
unformatted="$(cd "$tree" &&
  find . \( -path ./build -o -name '.?*' \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
  xargs -0 -r -n 16 -P "$(nproc)" sh -c '
    for f in "$@"; do "$0" --style=file:.clang-format "$f" | cmp -s - "$f" || echo "${f#./}"; done' "$format" |
  sort)"

if [ -n "$unformatted" ]; then
  echo "check-format: clang-format would change these files (clang-format-14 -i FILE):" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
  exit 1
fi
echo "check-format: every source file is formatted"
