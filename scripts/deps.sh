#!/usr/bin/env bash
# Installs the Debian packages YardBooks needs to build, run and test, when missing.
set -euo pipefail
pkgs=(build-essential cmake ninja-build ccache mold pkg-config
      qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
      libquazip1-qt6-dev libfreexl-dev libpq-dev libsqlite3-dev libsodium-dev
      fonts-noto-core poppler-utils sqlite3)
# The suites' own servers too (a cluster over TLS made with openssl), and the ODBC drivers
# the start's file DSN is opened with.
if [ "${1:-}" = "--with-postgres" ]; then
  pkgs+=(postgresql postgresql-contrib openssl unixodbc odbc-postgresql libsqliteodbc)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y "${missing[@]}"; then
  $SUDO apt-get update
  $SUDO apt-get install -y "${missing[@]}"
fi
