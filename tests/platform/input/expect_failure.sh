#!/bin/sh
# expect_failure.sh TEXT COMMAND...: passes when COMMAND exits non-zero and prints TEXT.
text=$1
shift
out=$("$@" 2>&1)
code=$?
printf '%s\n' "$out"
[ "$code" -ne 0 ] || { echo "expected a non-zero exit"; exit 1; }
printf '%s\n' "$out" | grep -qF -- "$text" || { echo "expected the output to contain: $text"; exit 1; }
