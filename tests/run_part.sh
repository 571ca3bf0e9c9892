#!/usr/bin/env bash
# run_part.sh SUITE PART PARTS: runs one part of a QtTest suite. The suite lists its cases
# itself (-datatags: each function without data, each row of a function with data, in the
# order it runs them), and they are dealt out to the PARTS parts as cards are, forth and back
# (1, 2, .. PARTS, PARTS, .. 2, 1, 1, 2, ..): part PART (1..PARTS) runs those dealt to it.
# Every case the suite has therefore runs in exactly one part, however its functions and rows
# change; the rows of one heavy function are spread over the parts, its heavier and lighter
# rows in turn alike.
# run_part.sh --check SUITE PARTS: fails unless the parts, together, name every case the
# suite lists exactly once.
set -uo pipefail

# The suite's cases as its command line names them (function, or function:row), a line each.
cases_of() {
  local listing line rest fn
  if ! listing=$("$1" -datatags); then
    echo "$1 could not list its cases" >&2
    return 1
  fi
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    rest=${line#* }            # after the class name
    fn=${rest%% *}
    if [[ "$rest" == *" __global__ "* ]]; then
      # Rows of a global data table cannot be named one by one here.
      echo "$1 has global data rows: it cannot be run in parts" >&2
      return 1
    fi
    if [ "$rest" = "$fn" ]; then printf '%s\n' "$fn"; else printf '%s\n' "$fn:${rest#* }"; fi
  done <<<"$listing"
}

# The suite's cases into the array `all`; the script ends when they cannot be had.
read_cases() {
  local listed
  listed=$(cases_of "$1") || exit 1
  [ -n "$listed" ] || { echo "$1 listed no case" >&2; exit 1; }
  mapfile -t all <<<"$listed"
}

# The cases of `all` (an array's name) dealt to part $2 of $3, into the array `dealt`.
deal() {
  local -n from=$1
  local part=$2 parts=$3 n round at
  dealt=()
  for ((n = 0; n < ${#from[@]}; n++)); do
    round=$((n / parts)) at=$((n % parts))
    [ $((round % 2)) -eq 0 ] || at=$((parts - 1 - at))
    [ "$at" -ne $((part - 1)) ] || dealt+=("${from[n]}")
  done
}

if [ "${1:-}" = --check ]; then
  suite=$2 parts=$3
  read_cases "$suite"
  together=()
  for ((part = 1; part <= parts; part++)); do
    deal all "$part" "$parts"
    together+=("${dealt[@]}")
  done
  if [ "$(printf '%s\n' "${together[@]}" | sort)" != "$(printf '%s\n' "${all[@]}" | sort)" ]; then
    echo "the $parts parts of $suite do not name each of its ${#all[@]} cases once" >&2
    exit 1
  fi
  echo "the $parts parts of $suite name each of its ${#all[@]} cases once"
  exit 0
fi

suite=$1 part=$2 parts=$3
read_cases "$suite"
deal all "$part" "$parts"
# A suite given no case would run all of them.
if [ "${#dealt[@]}" -eq 0 ]; then
  echo "part $part of $parts of $suite: no case (the suite has ${#all[@]})"
  exit 0
fi
echo "part $part of $parts of $suite: ${#dealt[@]} of its ${#all[@]} cases"
exec "$suite" "${dealt[@]}"
