#!/usr/bin/env bash
# Runs every benchmark program of a release build and prints their tables.
set -euo pipefail
build="$1"
shopt -s nullglob
found=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
[ "$found" -eq 1 ] || echo "bench: no benchmark programs were built"
