#!/usr/bin/env bash
# Lists again the functions a window session runs, which the link lays out
# together (src/app/window_session_functions.txt; see
# cmake/window_session_layout.cmake): the session of
# scripts/measure-window.sh, under callgrind on a private Xvfb, in a
# RelWithDebInfo build (the measurements') and a Release build (the
# package's), whose inlining makes different functions of the same code
# (some minutes). Run it after changes to what a session runs, and rebuild.
#   scripts/update-window-session-functions.sh [BUILD_DIR [RELEASE_BUILD_DIR]]
#   (default: build and build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh --profile
builds=("${1:-build}" "${2:-build-release}")
types=(RelWithDebInfo Release)
programs=()
for i in 0 1; do
  if [[ ! -f "${builds[i]}/CMakeCache.txt" ]]; then
    cmake -S . -B "${builds[i]}" -DCMAKE_BUILD_TYPE="${types[i]}" >/dev/null
  fi
  cmake --build "${builds[i]}" -j"${PM_JOBS:-$(nproc)}" --target pixmason
  programs+=(--pixmason "${builds[i]}/pixmason")
done
exec python3 bench/peers/window_session_functions.py "${programs[@]}" --output src/app/window_session_functions.txt
