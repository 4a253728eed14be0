#!/usr/bin/env bash
# Makes docs/browser.png, the README's picture of the editor in a web page:
# docs/startup.script typed into the page (scripts/build-web's) in headless
# Chromium, then what the browser shows, the file buttons beside the canvas.
# The build folder must have been configured with the page
# (-DPM_WEB_SITE=.../build-web/site), as scripts/test does.
#
# Usage: scripts/make-web-screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
tool="$build/bench/web_page_measure"
if [[ ! -x "$tool" ]]; then
  echo "make-web-screenshot: $tool not found; build with -DPM_WEB_SITE=$root/build-web/site first" >&2
  exit 1
fi
"$tool" --screenshot "$root/docs/browser.png" "$root/docs/startup.script"
echo "wrote $root/docs/browser.png"
