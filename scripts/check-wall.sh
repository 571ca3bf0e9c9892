#!/usr/bin/env bash
# The wall between the engine and the screens as the linker sees it:
#   scripts/check-wall.sh NM ENGINE_LIBRARY SCREENS_LIBRARY
# fails when a symbol the engine needs (undefined in it, not defined in it either: a static
# library's objects define what the others need) is one the screens define, i.e. a call
# from the engine into the screens. The program's static link would let that through, as
# its linker finds a symbol in the screens whatever the order of the archives.
set -euo pipefail
nm=$1 engine=$2 screens=$3
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
"$nm" -u --format=just-symbols "$engine" | grep -v ':$' | sort -u > "$tmp/needed"
"$nm" --defined-only --format=just-symbols "$engine" | grep -v ':$' | sort -u > "$tmp/own"
"$nm" --defined-only --format=just-symbols "$screens" | grep -v ':$' | sort -u > "$tmp/screens"
comm -23 "$tmp/needed" "$tmp/own" | comm -12 - "$tmp/screens" > "$tmp/crossing"
if [ -s "$tmp/crossing" ]; then
  echo "The engine needs $(wc -l < "$tmp/crossing") symbols the screens define (a call into the screens):" >&2
  c++filt < "$tmp/crossing" | sed 's/^/  /' >&2
  exit 1
fi
