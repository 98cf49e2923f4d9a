#!/usr/bin/env bash
# Starts a private Firebird server for the server tests and prints the variables to
# export (ISC_USER, ISC_PASSWORD, MVX_TEST_SERVER, MVX_TEST_SERVER_DIR).
#
# The instance is the package's server program with a folder of its own: its own
# firebird.conf and databases.conf (FIREBIRD), lock and temporary files, and a security
# database created there with a fresh SYSDBA password. It listens on 127.0.0.1 only, on
# MVX_TEST_SERVER_PORT or the first free port from 3051, so it lives beside any server of
# the machine and never touches that server, its settings or its users.
# scripts/stop-test-server.sh DIR stops it by the process id recorded here.
set -euo pipefail
server=/usr/sbin/firebird
[ -x "$server" ] || { echo "start-test-server: $server is missing (firebird3.0-server)" >&2; exit 1; }
# The package's root folder: messages, character sets, plugins, beside its settings.
fbroot=$(dirname "$(ls /usr/lib/*/firebird/3.0/firebird.msg 2>/dev/null | head -n1)")

free_port() {
  local p
  for p in $(seq 3051 3150); do
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
  done
  return 1
}
port=${MVX_TEST_SERVER_PORT:-$(free_port)}
dir=$(mktemp -d "${TMPDIR:-/tmp}/mvx-fbserver.XXXXXX")
mkdir -p "$dir/lock" "$dir/tmp"
# The private root holds the package's files by link, and settings of its own. The
# character sets' module is copied: the engine does not find it again through a link.
for f in "$fbroot"/*; do
  case $(basename "$f") in firebird.conf | databases.conf | intl) ;; *) ln -s "$f" "$dir/" ;; esac
done
mkdir "$dir/intl"
cp -L "$fbroot"/intl/* "$dir/intl/"
cat >"$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
CONF
printf 'security.db = %s/security3.fdb\n' "$dir" >"$dir/databases.conf"

password=${MVX_TEST_SYSDBA_PASSWORD:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}
export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp"
# The security database is built by the embedded engine, before the server holds it.
echo "create database '$dir/security3.fdb';" | isql-fb -q -user SYSDBA >/dev/null
echo "create user SYSDBA password '$password' using plugin Srp; commit;" |
  isql-fb -q -user SYSDBA "$dir/security3.fdb" >/dev/null

"$server" </dev/null >"$dir/server.log" 2>&1 &
pid=$!
echo "$pid" >"$dir/server.pid"
for _ in $(seq 1 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "start-test-server: the server did not start on port $port" >&2
  cat "$dir/server.log" >&2 || true
  "$(dirname "$0")/stop-test-server.sh" "$dir"
  exit 1
fi
echo "export ISC_USER=SYSDBA ISC_PASSWORD=$password MVX_TEST_SERVER=127.0.0.1/$port MVX_TEST_SERVER_DIR=$dir"
