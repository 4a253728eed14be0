#!/usr/bin/env bash
# Start-up time, key-to-frame latency and idle CPU of the window, measured on a
# private Xvfb from outside the program. Builds pixmason first if needed.
#   scripts/measure-window.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [[ ! -x "$build/pixmason" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target pixmason
fi
exec python3 bench/peers/measure_window.py --pixmason "$build/pixmason"
