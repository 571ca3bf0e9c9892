#!/usr/bin/env bash
# Starts the local PostgreSQL cluster the suites reach and gives the current OS account a
# role there, so the database suites can reach it over the local socket as the operator's
# own account. libpq's PGPORT and PGHOST say which server, as they do for the suites:
# without PGPORT the cluster on 5432, else the machine's first (a machine with none gets
# one); with PGPORT the cluster listening on that port, never another port's; with PGHOST
# naming another machine nothing is started here and the server is only asked whether it
# answers. Exits non-zero when no server can be had.
set -uo pipefail
answers() { psql -d postgres -tAc "select 1" >/dev/null 2>&1; }
case "${PGHOST:-}" in
  "" | /* | localhost | 127.0.0.1 | ::1) ;;
  *)
    answers && exit 0
    echo "the PostgreSQL server on ${PGHOST} does not answer" >&2
    exit 1
    ;;
esac
command -v pg_lsclusters >/dev/null || exit 1
port=${PGPORT:-5432}
cluster=$(pg_lsclusters -h 2>/dev/null | awk -v p="$port" '$3==p{print $1" "$2; exit}')
if [ -z "$cluster" ] && [ -n "${PGPORT:-}" ]; then
  echo "No PostgreSQL cluster listens on port $port (PGPORT)" >&2
  exit 1
fi
[ -n "$cluster" ] || cluster=$(pg_lsclusters -h 2>/dev/null | awk 'NR==1{print $1" "$2}')
if [ -z "$cluster" ]; then
  ver=$(ls /usr/lib/postgresql 2>/dev/null | sort -n | tail -1)
  [ -n "$ver" ] || exit 1
  pg_createcluster "$ver" main >/dev/null || exit 1
  cluster="$ver main"
fi
set -- $cluster
pg_ctlcluster "$1" "$2" start 2>/dev/null || true
for i in $(seq 1 30); do
  pg_lsclusters -h | awk -v v="$1" -v n="$2" '$1==v && $2==n {print $4}' | grep -q online && break
  sleep 1
done
# The role is made on the cluster just started, whichever port it listens on.
at=$(pg_lsclusters -h | awk -v v="$1" -v n="$2" '$1==v && $2==n {print $3}')
me=$(id -un)
as_pg() { if [ "$(id -u)" -eq 0 ]; then su postgres -c "$1"; else sudo -u postgres sh -c "$1"; fi; }
as_pg "psql -p $at -tAc \"select 1 from pg_roles where rolname='$me'\"" | grep -q 1 \
  || as_pg "createuser -p $at -s '$me'" || exit 1
answers || exit 1
