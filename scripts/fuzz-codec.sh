#!/usr/bin/env bash
# Fuzzes the object image codec for a bounded time (seconds, default 120):
#   scripts/fuzz-codec.sh [seconds]
# Builds the fuzz target with clang and libFuzzer into build-fuzz/, starts from the
# inputs the tests keep (tests/printing/imagens_fuzz) and writes any input that breaks
# the codec there too, so that the next test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
segundos="${1:-120}"
casos=tests/printing/imagens_fuzz
# clang and libFuzzer only for this script, not for every build.
if ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y clang libclang-rt-14-dev
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMEROVIX_FUZZ=ON -DMEROVIX_TESTS=OFF >/dev/null
cmake --build build-fuzz -j2 --target fuzz_imagem_objeto
mkdir -p build-fuzz/corpus
cp -n "$casos"/* build-fuzz/corpus/ 2>/dev/null || true
build-fuzz/fuzz/fuzz_imagem_objeto -max_total_time="$segundos" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$casos/" build-fuzz/corpus
