#!/usr/bin/env bash
# Sets up and starts Merovix on a local (embedded) database: installs the packages,
# builds, creates data/merovix.fdb with demonstration records when it does not exist,
# writes config.ini beside the program when it does not exist, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
scripts/install-deps.sh
scripts/build.sh merovix
mkdir -p "$top/data" "$top/work"
db="$top/data/merovix.fdb"
[ -f "$db" ] || build/merovix --create-database "$db" --demo
cfg="$top/build/config.ini"
if [ ! -f "$cfg" ]; then
  # Line 1: database; line 2: work folder; line 3: database folder (trailing separator).
  printf '%s\n%s/\n%s/\n' "$db" "$top/work" "$top/data" > "$cfg"
fi
exec build/merovix "$@"
