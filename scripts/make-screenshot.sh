#!/usr/bin/env bash
# Makes docs/startup.png, the README's picture of the editor, with the
# program's own scripted run: docs/startup.script draws a few cells, the run
# writes the 640 x 350 page it showed last, and ImageMagick stretches that to
# 640 x 480, the 4:3 shape an EGA monitor gave it. Point sampling keeps every
# pixel a solid block of one EGA colour.
#
# Usage: scripts/make-screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

pixmason="$build/pixmason"
if [[ ! -x "$pixmason" ]]; then
  echo "make-screenshot: $pixmason not found; build the project first" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The run reads and writes files in its current directory: keep it clean.
(cd "$work" && "$pixmason" --headless --script "$root/docs/startup.script" --shot "$work/page.png" \
  --report "$work/report.txt")
if ! grep -qx 'exit: script-end' "$work/report.txt"; then
  echo "make-screenshot: the run did not end at the end of the script:" >&2
  cat "$work/report.txt" >&2
  exit 1
fi

convert "$work/page.png" -filter point -resize '640x480!' "$root/docs/startup.png"
echo "wrote $root/docs/startup.png"
