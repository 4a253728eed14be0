#!/usr/bin/env bash
# Lists again the functions a window session runs, which the link lays out
# together (src/app/window_session_functions.txt; see
# cmake/window_session_layout.cmake): the session of
# scripts/measure-window.sh, once, under callgrind on a private Xvfb (a few
# minutes). Run it after changes to what a session runs, and rebuild.
#   scripts/update-window-session-functions.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh --profile
build=${1:-build}
if [[ ! -x "$build/pixmason" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"${PM_JOBS:-$(nproc)}" --target pixmason
exec python3 bench/peers/window_session_functions.py --pixmason "$build/pixmason" \
  --output src/app/window_session_functions.txt
