#!/usr/bin/env bash
# Starts a Firebird server on loopback for the server tests, with SYSDBA's password
# taken from the package's own setting file, and prints the credentials to export.
set -euo pipefail
pwfile=/etc/firebird/3.0/SYSDBA.password
ISC_USER=SYSDBA
ISC_PASSWORD=${MVX_TEST_SYSDBA_PASSWORD:-}
if [ -z "$ISC_PASSWORD" ] && [ -r "$pwfile" ]; then
  ISC_PASSWORD=$(. "$pwfile"; echo "${ISC_PASSWORD:-}")
fi
[ -n "$ISC_PASSWORD" ] || ISC_PASSWORD=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
if ! pgrep -x firebird >/dev/null; then
  # The security database is opened embedded while no server holds it, so the password
  # the tests use is the one the server checks.
  echo "create or alter user SYSDBA password '$ISC_PASSWORD' using plugin Srp; commit;" |
    isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb >/dev/null
  /usr/sbin/fbguard -daemon -forever
  for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && break
    sleep 0.2
  done
fi
echo "export ISC_USER=$ISC_USER ISC_PASSWORD=$ISC_PASSWORD"
