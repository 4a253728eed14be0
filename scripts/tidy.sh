#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of
# src/, tests/ and bench/ that the build compiles; any finding fails it.
#   scripts/tidy.sh BUILD_DIR   a build tree configured with clang and
#                               -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/tidy.sh BUILD_DIR}
[[ -f "$build/compile_commands.json" ]] || { echo "tidy: $build has no compile_commands.json" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$build" -j"${PM_JOBS:-$(nproc)}" -quiet "$(pwd)/(src|tests|bench)/" >"$log" 2>&1; then
  sed "s/\x1b\[[0-9;]*m//g" "$log" | grep -E "(error|warning):" | sort -u
  echo "tidy: clang-tidy found the problems above" >&2
  exit 1
fi
echo "tidy: clean"
