#!/usr/bin/env bash
# run_part.sh SUITE PART PARTS: runs one part of a QtTest suite. The suite lists its cases
# itself (-datatags: each function without data, each row of a function with data, in the
# order it runs them), and they are dealt out to the PARTS parts as cards are, forth and back
# (1, 2, .. PARTS, PARTS, .. 2, 1, 1, 2, ..): part PART (1..PARTS) runs those dealt to it.
# Every case the suite has therefore runs in exactly one part, however its functions and rows
# change; the rows of one heavy function are spread over the parts, its heavier and lighter
# rows in turn alike.
set -uo pipefail
suite=$1 part=$2 parts=$3
if ! listing=$("$suite" -datatags); then
  echo "$suite could not list its cases" >&2
  exit 1
fi
cases=()
n=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  rest=${line#* }            # after the class name
  fn=${rest%% *}
  if [[ "$rest" == *" __global__ "* ]]; then
    # Rows of a global data table cannot be named one by one here.
    echo "$suite has global data rows: it cannot be run in parts" >&2
    exit 1
  fi
  if [ "$rest" = "$fn" ]; then case_name=$fn; else case_name="$fn:${rest#* }"; fi
  round=$((n / parts)) at=$((n % parts))
  [ $((round % 2)) -eq 0 ] || at=$((parts - 1 - at))
  if [ "$at" -eq $((part - 1)) ]; then cases+=("$case_name"); fi
  n=$((n + 1))
done <<<"$listing"
if [ "$n" -eq 0 ]; then
  echo "$suite listed no case" >&2
  exit 1
fi
# A suite given no case would run all of them.
if [ "${#cases[@]}" -eq 0 ]; then
  echo "part $part of $parts of $suite: no case (the suite has $n)"
  exit 0
fi
echo "part $part of $parts of $suite: ${#cases[@]} of its $n cases"
exec "$suite" "${cases[@]}"
