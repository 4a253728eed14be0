#!/usr/bin/env bash
# Checks what `cmake --install` and the Debian package put on a system: the
# installed tree (under DESTDIR, and under another prefix), the icons, the
# desktop entry and the manual page through their validators, the MIME type
# through the desktop's own MIME lookup, the installed program itself, and the
# package's files, fields and dependencies, lintian's verdict on it, and (in a
# Release build) the hardening of the binary. Everything runs in a scratch
# directory with its own HOME and XDG directories; nothing is installed on
# this machine.
#
# Usage: scripts/check-install.sh [BUILD_DIR]   (default: build, already built)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache"
export XDG_DATA_HOME="$scratch/home/.local/share" XDG_STATE_HOME="$scratch/home/.local/state"
export XDG_RUNTIME_DIR="$scratch/runtime" LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

failures=0
fail() {
  echo "check-install: $*" >&2
  failures=$((failures + 1))
}

icon_sizes=(32 48 64 128 256)
expected_files=(
  bin/pixmason
  share/applications/pixmason.desktop
  share/doc/pixmason/README.md
  share/doc/pixmason/changelog.gz
  share/doc/pixmason/copyright
  share/doc/pixmason/docs/browser.png
  share/doc/pixmason/docs/sprite-in-basic.png
  share/doc/pixmason/docs/startup.png
  share/man/man1/pixmason.1.gz
  share/mime/packages/pixmason.xml
)
for size in "${icon_sizes[@]}"; do
  expected_files+=("share/icons/hicolor/${size}x${size}/apps/pixmason.png")
done
expected_list="$(printf '%s\n' "${expected_files[@]}" | sort)"

# Lists the files under $1 relative to it, one a line, sorted.
files_under() { (cd "$1" && find . -type f -printf '%P\n' | sort); }

same_files() {  # what, listing
  if [[ "$2" != "$expected_list" ]]; then
    fail "$1 holds other files than expected:"
    diff <(echo "$expected_list") <(echo "$2") >&2 || true
  fi
}

echo "-- install into a scratch DESTDIR and into another prefix"
DESTDIR="$scratch/destdir" cmake --install "$build" --prefix /usr >/dev/null
same_files "DESTDIR=.../destdir with prefix /usr" "$(files_under "$scratch/destdir/usr")"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
same_files "prefix .../prefix" "$(files_under "$scratch/prefix")"
installed="$scratch/destdir/usr"

echo "-- icons: size, palette and the logo's art"
for size in "${icon_sizes[@]}"; do
  python3 - "$installed/share/icons/hicolor/${size}x${size}/apps/pixmason.png" "$size" <<'PYTHON' || fail "icon ${size}x${size}"
import struct, sys, zlib

path, size = sys.argv[1], int(sys.argv[2])
data = open(path, "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit(f"{path}: no PNG signature")
chunks, at = {}, 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    chunks.setdefault(kind, b"")
    chunks[kind] += data[at + 8:at + 8 + length]
    at += 12 + length
width, height, depth, colour_type = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
if (width, height, depth, colour_type) != (size, size, 8, 3):
    sys.exit(f"{path}: {width} x {height}, depth {depth}, colour type {colour_type}; "
             f"want {size} x {size} palette indices of 8 bits")
raw = zlib.decompress(chunks[b"IDAT"])
rows, previous = [], bytes(width)
for y in range(height):
    kind, line = raw[y * (width + 1)], bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
    for x in range(width):
        left = line[x - 1] if x else 0
        up, up_left = previous[x], previous[x - 1] if x else 0
        if kind == 1: line[x] = (line[x] + left) & 255
        elif kind == 2: line[x] = (line[x] + up) & 255
        elif kind == 3: line[x] = (line[x] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - up_left
            nearest = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - up_left), 2, up_left))[2]
            line[x] = (line[x] + nearest) & 255
    rows.append(bytes(line))
    previous = line
colours = {pixel for row in rows for pixel in row}
# Black ground, the frame in the tablet's grey (7) and the letters in light
# blue (9); the frame runs round the very edge.
if not {0, 7, 9} <= colours or max(colours) > 15:
    sys.exit(f"{path}: colours {sorted(colours)}, want 0, 7 and 9 among the 16 EGA colours")
edge = set(rows[0]) | set(rows[-1]) | {row[0] for row in rows} | {row[-1] for row in rows}
if edge != {7}:
    sys.exit(f"{path}: the frame at the edge has colours {sorted(edge)}")
PYTHON
done

echo "-- desktop entry"
desktop="$installed/share/applications/pixmason.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects pixmason.desktop"
exec_program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[[ -x "$installed/bin/$exec_program" ]] || fail "Exec= names '$exec_program', which is not installed in bin/"
icon_name="$(sed -n 's/^Icon=//p' "$desktop")"
[[ -f "$installed/share/icons/hicolor/48x48/apps/$icon_name.png" ]] || fail "Icon= names '$icon_name', no such icon"

echo "-- manual page"
manual="$installed/share/man/man1/pixmason.1.gz"
groff_warnings="$(gzip -dc "$manual" | groff -ww -man -z 2>&1)"
[[ -z "$groff_warnings" ]] || fail "groff -ww warns about the manual page: $groff_warnings"
man_warnings="$(MANROFFSEQ='' MANWIDTH=80 man --warnings=w -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)"
[[ -z "$man_warnings" ]] || fail "man -l warns about the manual page: $man_warnings"
rendered="$(MANWIDTH=80 man -l "$manual" 2>/dev/null)"
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "SCRIPTED RUN" FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  grep -qx "$heading" <<<"$rendered" || fail "the manual page has no $heading section"
done
# Every option and command the program's own help names is in the manual page.
help="$("$installed/bin/pixmason" --help; "$installed/bin/pixmason" convert --help)"
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  grep -q -- "$option" <<<"$rendered" || fail "the manual page does not mention $option, which --help lists"
done
for command in $(sed -n 's/^  pixmason \([a-z][a-z]*\) .*/\1/p' <<<"$help" | sort -u); do
  grep -q -- "pixmason $command" <<<"$rendered" || fail "the manual page does not mention pixmason $command"
done

echo "-- licence, copyright, changelog and the README's links"
doc="$installed/share/doc/pixmason"
grep -qx 'Copyright (c) [0-9]* the Pixel Masonry authors' "$root/LICENSE" ||
  fail "LICENSE names no copyright of the Pixel Masonry authors"
# The copyright file's licence text is LICENSE's, paragraph for paragraph.
licence_text="$(sed -n '/^Permission/,$p' "$root/LICENSE")"
copyright_text="$(sed -n '/^License: Expat$/,$p' "$doc/copyright" | tail -n +2 | sed -n '/^ Permission/,$p' |
  sed 's/^ //; s/^\.$//')"
[[ "$licence_text" == "$copyright_text" ]] || fail "the copyright file's licence text is not LICENSE's"
changelog_version="$(gzip -dc "$doc/changelog.gz" | sed -n '1s/^pixmason (\([^)]*\)).*/\1/p')"
project_version="$(sed -n 's/^project(PixelMasonry VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[[ "$changelog_version" == "$project_version" ]] ||
  fail "the changelog's latest entry is version '$changelog_version', the project's $project_version"
for link in $(grep -o '](\([^)#]*\))' "$doc/README.md" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:'); do
  [[ -e "$doc/$link" ]] || fail "the installed README links to $link, which is not installed beside it"
done

echo "-- the installed program"
version="$("$installed/bin/pixmason" --version)"
[[ "$version" == "pixmason $(sed -n 's/^project(PixelMasonry VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" ]] ||
  fail "the installed pixmason --version says '$version'"
mkdir "$scratch/run"
cat >"$scratch/house.script" <<'SCRIPT'
F2 Down Down Down Down Esc Space Right Space
F10 F2 Esc "C" "HOUSE" Enter Enter Esc F10 F4
SCRIPT
# Runs PROGRAM headless in the directory of the run and checks that it saved
# both files there and quit.
saves_there() {  # what, program
  rm -f "$scratch/run"/* "$scratch/report.txt"
  if ! (cd "$scratch/run" && "$2" --headless --script "$scratch/house.script" --report "$scratch/report.txt"); then
    fail "$1: the scripted run failed"
  elif ! grep -qx 'exit: quit' "$scratch/report.txt"; then
    fail "$1: the scripted run did not quit: $(head -1 "$scratch/report.txt")"
  elif [[ "$(ls "$scratch/run")" != $'HOUSE.bas\nHOUSE.img' ]]; then
    fail "$1: the run's directory holds '$(ls "$scratch/run")', not HOUSE.bas and HOUSE.img"
  fi
}
saves_there "installed pixmason" "$installed/bin/pixmason"

# The desktop entry promises to open each type of its MimeType= with
# `pixmason FILE`: a file of each opens and counts as saved, so F10 F4 quits
# at once.
"$installed/bin/pixmason" convert "$scratch/run/HOUSE.img" "$scratch/HOUSE.png"
declare -A sample_of=([image/x-bsave-image]="$scratch/run/HOUSE.img" [image/png]="$scratch/HOUSE.png")
echo 'F10 F4' >"$scratch/quit.script"
for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
  sample="${sample_of[$type]:-}"
  if [[ -z "$sample" ]]; then
    fail "the desktop entry offers to open $type, and this check has no such file to try"
  elif ! (cd "$scratch/run" && "$installed/bin/pixmason" --headless --script "$scratch/quit.script" \
    --report "$scratch/open.txt" "$sample") || ! grep -qx 'exit: quit' "$scratch/open.txt"; then
    fail "pixmason does not open $(basename "$sample") ($type), which its desktop entry offers to open"
  fi
done

echo "-- MIME type, through the desktop's lookup"
# The shared database as the package's install leaves it: the system's
# definitions with pixmason.xml among them, merged by update-mime-database.
mime="$scratch/mime-data"
mkdir -p "$mime/mime/packages" "$scratch/no-user-data"
cp /usr/share/mime/packages/*.xml "$installed/share/mime/packages/pixmason.xml" "$mime/mime/packages/"
update-mime-database "$mime/mime" >/dev/null 2>"$scratch/update-mime.txt" ||
  fail "update-mime-database rejects pixmason.xml: $(cat "$scratch/update-mime.txt")"
cp "$scratch/run/HOUSE.img" "$scratch/sprite"
printf '\353\074\220MSDOS5.0' >"$scratch/disk.img"     # a boot sector's jump
printf '\3757zXZ\0\0\4\346\326\264\106' >"$scratch/archive"  # an xz stream's header
# Each case: a file, the type the lookup must give it.
mime_cases=(
  "$scratch/run/HOUSE.img" image/x-bsave-image
  "$scratch/sprite" image/x-bsave-image
  "$scratch/disk.img" application/x-raw-disk-image
  "$scratch/archive" application/x-xz
)
for ((i = 0; i < ${#mime_cases[@]}; i += 2)); do
  file="${mime_cases[i]}" want="${mime_cases[i + 1]}"
  got="$(XDG_DATA_HOME="$scratch/no-user-data" XDG_DATA_DIRS="$mime" gio info -a standard::content-type "$file" |
    sed -n 's/^ *standard::content-type: //p')"
  [[ "$got" == "$want" ]] || fail "$(basename "$file") is seen as '$got', not $want"
done

echo "-- the Debian package"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.txt" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.txt")"
packages=("$scratch"/package/pixmason_*.deb)
if [[ ${#packages[@]} -ne 1 || ! -f "${packages[0]}" ]]; then
  fail "cpack made no pixmason_*.deb"
else
  deb="${packages[0]}"
  field() { dpkg-deb -f "$deb" "$1"; }
  [[ "$(field Package)" == pixmason ]] || fail "Package: $(field Package)"
  [[ "$(field Version)" == "${version#pixmason }" ]] || fail "Version: $(field Version)"
  [[ "$(field Section)" == graphics ]] || fail "Section: $(field Section)"
  [[ "$(field Description | wc -l)" -ge 2 ]] || fail "Description has no long description: $(field Description)"
  [[ -z "$(field Description | awk 'length > 80')" ]] || fail "Description has lines over 80 columns"
  depends="$(field Depends)"
  depended_on="$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")"
  for dependency in libsdl2-2.0-0 libpng16-16 libc6 libstdc++6; do
    grep -Fqx "$dependency" <<<"$depended_on" || fail "Depends lacks $dependency: $depends"
  done
  same_files "the package's /usr" "$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ {print $6}' | sed -n 's|^\./usr/||p' | sort)"
  [[ -z "$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ {print $6}' | grep -v '^\./usr/')" ]] ||
    fail "the package puts files outside /usr"
  dpkg-deb -x "$deb" "$scratch/unpacked"
  saves_there "the packaged pixmason" "$scratch/unpacked/usr/bin/pixmason"

  echo "-- lintian"
  # No error and no warning; informational tags (I:) are allowed. lintian
  # fails too when it cannot check the package at all.
  if ! lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$scratch/lintian.txt" 2>&1; then
    grep -v 'running with root privileges' "$scratch/lintian.txt" >&2
    fail "lintian reports errors or warnings on the package"
  fi

  if grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
    echo "-- hardening of the packaged binary (a Release build)"
    binary="$scratch/unpacked/usr/bin/pixmason"
    readelf -d "$binary" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).* NOW' || fail "the binary is not linked with BIND_NOW"
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "the binary has no read-only relocations (RELRO)"
    symbols="$(readelf --dyn-syms -W "$binary")"
    grep -q ' __stack_chk_fail' <<<"$symbols" || fail "the binary has no stack protector (no __stack_chk_fail)"
    grep -Eq ' __[a-z0-9_]+_chk(@|$)' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" ||
      fail "the binary calls no fortified function (_FORTIFY_SOURCE)"
  fi
fi

if ((failures)); then
  echo "check-install: $failures problem(s)" >&2
  exit 1
fi
echo "install and package checks passed"
