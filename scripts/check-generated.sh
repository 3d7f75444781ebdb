#!/usr/bin/env bash
# Checks that the generators under tools/ reproduce the committed data/ byte for byte, and that
# every file under data/ is either written by a generator or authored by hand (listed below).
#
#   scripts/check-generated.sh [TREE]    (TREE: the checkout to check, default this one)
#
# The generators write into data/ next to their own folder, so they run on a copy of tools/ and
# data/ in a temporary folder; the copy keeps only the hand-authored files, so a generated file
# that no generator writes any more shows up as well as one whose content drifted.
set -euo pipefail
tree="$(cd "${1:-$(dirname "$0")/..}" && pwd)"

# In this order: the game scene reads the looks that tools/skingen writes and the builder's
# castle records that tools/buildergen writes.
generators=(
  tools/skingen/generate_looks.py
  tools/buildergen/generate_builder_castles.py
  tools/levelgen/generate_game_data.py
  tools/ropegen/generate_figure.py
  tools/sfxgen/sfxgen.py
  tools/uigen/uigen.py
  tools/castlegen/generate_castles.py
)
# The castle generator builds its castles with the game's own code (castle-bake).
export CASTLE_BAKE="${CASTLE_BAKE:-$tree/build/test/tools/castlegen/castle-bake}"
if [ ! -x "$CASTLE_BAKE" ]; then
  (cd "$tree" && cmake --preset test >/dev/null && cmake --build --preset test --target castle-bake >/dev/null)
fi
# Files and folders under data/ that no generator writes.
authored=(
  data/project.json
  data/config
  data/fonts
)

is_authored() {
  local f="$1" a
  for a in "${authored[@]}"; do
    [[ "$f" == "$a" || "$f" == "$a"/* ]] && return 0
  done
  return 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -a "$tree/tools" "$tree/data" "$work/"
while IFS= read -r -d '' f; do
  is_authored "$f" || rm "$work/$f"
done < <(cd "$work" && find data -type f -print0)

for g in "${generators[@]}"; do
  if ! (cd "$work" && python3 -B "$g" >"$work/generator.log" 2>&1); then
    echo "check-generated: $g failed:" >&2
    cat "$work/generator.log" >&2
    exit 1
  fi
done

faults=()
while IFS= read -r line; do
  case "$line" in
    "Files $tree/"*" and $work/"*" differ")
      f="${line#"Files $tree/"}"
      faults+=("${f%% and *}: the generators write something else (change the generator, not the file)") ;;
    "Only in $tree/"*)
      f="${line#"Only in $tree/"}"
      faults+=("${f/: //}: committed, but no generator writes it (remove it, or list it as authored in scripts/check-generated.sh)") ;;
    "Only in $work/"*)
      f="${line#"Only in $work/"}"
      faults+=("${f/: //}: written by a generator but not committed") ;;
    *) faults+=("$line") ;;
  esac
done < <(diff -rq "$tree/data" "$work/data" || true)

if [ ${#faults[@]} -gt 0 ]; then
  echo "check-generated: data/ differs from what the generators under tools/ write:" >&2
  printf '  %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "check-generated: data/ is what the generators write"
