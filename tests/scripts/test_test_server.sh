#!/usr/bin/env bash
# The tests' private Firebird server: two started side by side each listen on 127.0.0.1
# only, on ports of their own (never 3050), answer only their own SYSDBA password, and
# stopping one leaves the other and every other Firebird process running. A server of the
# machine keeps its users' passwords.
set -uo pipefail
scripts=${1:?usage: test_test_server.sh SCRIPTS_DIR}
failures=0
check() { # description, then the command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
gone() { ! [ -e "/proc/$1" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status"; }
listening_on() { # port -> the addresses listening there, one a line
  ss -ltnH "sport = :$1" | awk '{print $4}'
}
attempt=0
connects() { # server, its folder, password: a new database is created and read, as the tests do
  attempt=$((attempt + 1))
  local out
  out=$(echo "create database '$1:$2/t$attempt.fdb' default character set ISO8859_1; select 'LIGOU' from rdb\$database;" |
    ISC_USER=SYSDBA ISC_PASSWORD=$3 isql-fb -q -ch ISO8859_1 2>&1)
  grep -q LIGOU <<<"$out" || { echo "$out" | head -3; return 1; }
}
refuses() { ! connects "$@" >/dev/null; }
others=$(pgrep -x 'firebird|fbguard' | sort)
# A server of the machine on the standard port, and its users' login as the environment
# gives it (when it does): both must still be there afterwards.
machine_login() { # a file that is not there: past the login, the server says so
  grep -q 'I/O error during "open"' <<<"$(echo "quit;" |
    ISC_USER=$1 ISC_PASSWORD=$2 isql-fb -q "127.0.0.1/3050:/nonexistent/mvx-login.fdb" 2>&1)"
}
machine_user=${ISC_USER:-} machine_password=${ISC_PASSWORD:-}
machine_login_before=no
[ -n "$machine_password" ] && machine_login "$machine_user" "$machine_password" && machine_login_before=yes

declare -A dir pid server password
for i in 1 2; do
  out=$(env -u MVX_TEST_SERVER_PORT "$scripts/start-test-server.sh") || { echo "FAILED: start $i"; exit 1; }
  eval "$out"
  dir[$i]=$MVX_TEST_SERVER_DIR server[$i]=$MVX_TEST_SERVER password[$i]=$ISC_PASSWORD
  pid[$i]=$(cat "${dir[$i]}/server.pid")
done
trap 'for i in 1 2; do [ -d "${dir[$i]}" ] && "$scripts/stop-test-server.sh" "${dir[$i]}"; done' EXIT

for i in 1 2; do
  port=${server[$i]#127.0.0.1/}
  check "server $i is named 127.0.0.1/PORT" test "${server[$i]}" = "127.0.0.1/$port"
  check "server $i is not on the machine's port" test "$port" != 3050
  check "server $i listens on loopback only" test "$(listening_on "$port")" = "127.0.0.1:$port"
  check "server $i is its own process" test "$(readlink "/proc/${pid[$i]}/exe")" = /usr/sbin/firebird
  check "server $i takes its password" connects "${server[$i]}" "${dir[$i]}" "${password[$i]}"
  j=$((3 - i))
  check "server $i refuses the other's password" refuses "${server[$i]}" "${dir[$i]}" "${password[$j]}"
done
check "the two servers use two ports" test "${server[1]}" != "${server[2]}"

"$scripts/stop-test-server.sh" "${dir[1]}"
check "the stopped server is gone" gone "${pid[1]}"
check "its folder is removed" test ! -e "${dir[1]}"
check "the other server still answers" connects "${server[2]}" "${dir[2]}" "${password[2]}"
"$scripts/stop-test-server.sh" "${dir[2]}"
check "the second server is gone" gone "${pid[2]}"
for p in $others; do
  check "the Firebird process $p that ran before still runs" kill -0 "$p"
done
if [ "$machine_login_before" = yes ]; then
  check "the machine's server still takes its users' login" machine_login "$machine_user" "$machine_password"
fi
exit $((failures > 0))
