#!/usr/bin/env bash
# Starts the local PostgreSQL cluster and gives the current OS account a role, so the
# database suites can reach it over the local socket as the operator's own account.
# Exits non-zero when no server can be had.
set -uo pipefail
command -v pg_lsclusters >/dev/null || exit 1
# The suites reach the server on the default port: take the cluster that listens there
# (a machine may hold others), else the first one.
cluster=$(pg_lsclusters -h 2>/dev/null | awk '$3==5432{print $1" "$2; exit}')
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
me=$(id -un)
as_pg() { if [ "$(id -u)" -eq 0 ]; then su postgres -c "$1"; else sudo -u postgres sh -c "$1"; fi; }
as_pg "psql -tAc \"select 1 from pg_roles where rolname='$me'\"" | grep -q 1 \
  || as_pg "createuser -s '$me'" || exit 1
psql -d postgres -tAc "select 1" >/dev/null 2>&1 || exit 1
