#!/usr/bin/env bash
# The window's figures, measured on a private Xvfb from outside the program:
# start-up, key to frame, a key held, painting with the mouse, idle wake-ups,
# peak memory; with --peers mtPaint and DOSBox the same way in the same run,
# with the ratios. Builds pixmason first if needed.
#   scripts/measure-window.sh [--peers] [BUILD_DIR]   (default: build)
# The peers come from Debian: scripts/install-packages.sh --measure.
set -euo pipefail
cd "$(dirname "$0")/.."
peers=()
if [[ "${1:-}" == "--peers" ]]; then
  peers=(--peers)
  shift
fi
build=${1:-build}
if [[ ! -x "$build/pixmason" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"${PM_JOBS:-$(nproc)}" --target pixmason
fi
exec python3 bench/peers/measure_window.py --pixmason "$build/pixmason" "${peers[@]}"
