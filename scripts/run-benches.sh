#!/usr/bin/env bash
# Runs every benchmark program of a release build and prints their tables. A program that fails
# (a scene whose sides did different work) does not stop the others; the run fails at the end.
set -euo pipefail
build="$1"
shopt -s nullglob
found=0
failed=()
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 || failed+=("$(basename "$b")")
done
[ "$found" -eq 1 ] || echo "bench: no benchmark programs were built"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "bench: failed: ${failed[*]}"
  exit 1
fi
