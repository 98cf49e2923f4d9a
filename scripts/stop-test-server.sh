#!/usr/bin/env bash
# Stops the private server scripts/start-test-server.sh started in DIR, by the process id
# it recorded there, and removes the folder. A process id now held by any other program
# is left alone.
set -euo pipefail
dir=${1:?usage: stop-test-server.sh DIR}
[ -f "$dir/firebird.conf" ] || { echo "stop-test-server: $dir is not a test server's folder" >&2; exit 1; }
pid=$(cat "$dir/server.pid" 2>/dev/null || true)
ours() {
  [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/sbin/firebird ] &&
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "FIREBIRD=$dir"
}
# A stopped server whose starter has gone may linger as a zombie until reaped.
alive() { [ -e "/proc/$pid" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null; }
if ours; then
  kill -TERM "$pid"
  for _ in $(seq 1 100); do
    alive || break
    sleep 0.1
  done
  ours && kill -KILL "$pid"
fi
rm -rf "$dir"
