#!/usr/bin/env bash
# Proves the program `make run` builds starts on a new machine: copied with its shipped
# settings and report designs into an empty folder, started with no display, it must be
# waiting at its first-start prompt 5 s later with its embedded database created (the
# schema made, no firm yet) and its settings and database for its account alone, and end
# with status 0 when the desktop asks it to (SIGTERM).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/yardbooks" ] || { echo "first start: $build/yardbooks is not built" >&2; exit 1; }
dir=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
    rm -rf "$dir"
}
trap cleanup EXIT
cp "$build/yardbooks" config/cnI.ini "$dir/"
cp -r reports "$dir/Reports"
(cd "$dir" && QT_QPA_PLATFORM=offscreen exec ./yardbooks) >"$dir/out.log" 2>&1 &
pid=$!
sleep 5
fail() { echo "first start: $1" >&2; cat "$dir/out.log" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; pid=""; fail "the program ended within 5 s"; }
db="$dir/Q1718.sqlite"
[ -f "$db" ] || fail "no database was created in the program folder"
tables=$(sqlite3 "$db" "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")
for t in firm_master trnct_master head_master item_master cash_book cash_book_totals; do
  sqlite3 "$db" "SELECT COUNT(*) FROM $t" >/dev/null 2>&1 || fail "the new database has no table $t"
done
firms=$(sqlite3 "$db" "SELECT COUNT(*) FROM firm_master")
[ "$firms" -eq 0 ] || fail "a new database holds $firms firms"
# The settings (copied here with the repository's mode) and the new database are the
# program's account's alone from its first start.
for f in cnI.ini Q1718.sqlite; do
  m=$(stat -c %a "$dir/$f")
  [ "$m" = 600 ] || fail "$f has mode $m after the first start, not 600"
done
kill -TERM "$pid"
status=0
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then fail "still running 10 s after SIGTERM"; fi
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "ended with status $status on SIGTERM"
[ "$(sqlite3 "$db" 'PRAGMA integrity_check')" = ok ] || fail "the database failed its integrity check"
echo "first start: waiting at the first-start prompt with its database ($tables tables); SIGTERM ended it with status 0"
