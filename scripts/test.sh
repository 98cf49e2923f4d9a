#!/usr/bin/env bash
# Sets up and runs every test headless: installs the packages, builds, starts a private
# Firebird server on loopback for the server tests (scripts/start-test-server.sh), runs
# CTest, and stops that server again. A server of the machine is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
eval "$(scripts/start-test-server.sh)"
export ISC_USER ISC_PASSWORD MVX_TEST_SERVER
trap 'scripts/stop-test-server.sh "$MVX_TEST_SERVER_DIR"' EXIT
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
ctest --test-dir build --output-on-failure "$@"
