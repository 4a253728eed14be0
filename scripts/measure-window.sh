#!/usr/bin/env bash
# The window's figures, measured on a private Xvfb from outside the program,
# beside the SDL floor (bench/sdl_floor.cpp, and the same with the C++ runtime
# loaded) in the same run: start-up, key to
# frame, a key held under the server's autorepeat, painting with the mouse in
# a visible colour (checked on a screenshot), idle wake-ups, the animation
# preview (F6) playing, peak memory;
# medians of 3 rounds, with the ratios to the floor (and, with --peers, to
# mtPaint, measured the same way). Builds pixmason and the floor first if
# needed.
#   scripts/measure-window.sh [--peers] [--state-dir DIR] [BUILD_DIR]   (default: build)
# --state-dir DIR measures pixmason once more with its recovery copies in DIR.
# The peer comes from Debian: scripts/install-packages.sh --measure.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
while (($#)); do
  case "$1" in
    --peers) options+=(--peers); shift ;;
    --state-dir) options+=(--state-dir "$2"); shift 2 ;;
    *) break ;;
  esac
done
build=${1:-build}
if [[ ! -x "$build/pixmason" || ! -x "$build/bench/sdl_floor" || ! -x "$build/bench/sdl_floor_cxx" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPM_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" -j"${PM_JOBS:-$(nproc)}" --target pixmason sdl_floor sdl_floor_cxx
fi
exec python3 bench/peers/measure_window.py --pixmason "$build/pixmason" --floor "$build/bench/sdl_floor" \
  --cxx-floor "$build/bench/sdl_floor_cxx" \
  ${options[@]+"${options[@]}"}
