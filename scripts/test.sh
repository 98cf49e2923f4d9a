#!/usr/bin/env bash
# Sets up and runs every test headless: installs the packages, builds, starts a Firebird
# server on loopback for the server tests, runs CTest, and stops the server it started.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
started=0
pgrep -x firebird >/dev/null || started=1
eval "$(scripts/start-test-server.sh)"
export ISC_USER ISC_PASSWORD
stop() { [ "$started" = 1 ] && pkill -x fbguard; [ "$started" = 1 ] && pkill -x firebird; true; }
trap stop EXIT
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
ctest --test-dir build --output-on-failure "$@"
