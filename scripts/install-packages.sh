#!/usr/bin/env bash
# Installs the Debian packages that building (and, with --test, testing) needs,
# only those that are missing, so a second run touches nothing.
set -euo pipefail

packages=(g++ cmake make pkg-config dpkg-dev python3 libsdl2-dev libpng-dev zlib1g-dev console-setup-linux)
# --test: what the test suite needs; --measure: the window measurements and
# their peers; --docs: what remakes the README's pictures; --web: what builds
# the web page (emscripten, with the acorn parser it runs) and what tests and
# measures it (Chromium); --fresh-check: what builds the brand-new Debian 12 of
# scripts/fresh-debian-check.sh; --profile: what lists the functions a window
# session runs (scripts/update-window-session-functions.sh). Any number may be
# given together.
for need in "$@"; do
  case "$need" in
    --test) packages+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang-format clang clang-tidy libclang-rt-14-dev xvfb xdotool libx11-6 python3 python3-pcbasic strace acl git file
    lintian desktop-file-utils groff-base man-db shared-mime-info libglib2.0-bin) ;;
    # What the measurement scripts need: the peer that
    # scripts/measure-window.sh --peers measures beside the window, and the
    # benchmarks' library, with which the SDL floor is built. No test needs
    # mtPaint.
    --measure) packages+=(xvfb xdotool python3 libx11-6 libxtst6 libbenchmark-dev mtpaint time) ;;
    --docs) packages+=(imagemagick python3 python3-pcbasic) ;;
    --web) packages+=(emscripten node-acorn chromium python3) ;;
    --fresh-check) packages+=(debootstrap git) ;;
    --profile) packages+=(xvfb python3 libx11-6 libxtst6 valgrind) ;;
    *) echo "install-packages: unknown option $need (--test, --measure, --docs, --web, --fresh-check, --profile)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
