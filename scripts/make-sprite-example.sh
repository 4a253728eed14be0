#!/usr/bin/env bash
# Makes docs/sprite-in-basic.png, the README's picture of a masked sprite,
# with the program itself and a real GW-BASIC (PC-BASIC):
#   1. the editor's scripted run draws the ghost below on the tablet and saves
#      it as GHOST.img (keys made from the picture by this script);
#   2. pixmason convert turns it into a GW-BASIC program with --mask (colour
#      0 transparent);
#   3. PC-BASIC runs that program over a striped background, with one more
#      PUT ...,PSET beside it to show what the mask saves you from, and the
#      scene is captured there with GET and BSAVE as a memory image;
#   4. pixmason convert makes that memory image the PNG, 4 times larger.
#
# Usage: scripts/make-sprite-example.sh [BUILD_DIR]   (default: build)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
pixmason="$build/pixmason"
for tool in "$pixmason" pcbasic python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "make-sprite-example: $tool not found (build the project; pcbasic is python3-pcbasic)" >&2
    exit 1
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# PC-BASIC keeps settings under HOME and XDG: give it folders of its own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_STATE_HOME="$work/home/state"
mkdir -p "$HOME"

# The ghost, one hex digit a pixel ('.' is colour 0, the transparent one).
cat > "$work/ghost.txt" <<'PICTURE'
....DDDDDD....
..DDDDDDDDDD..
.DDDDDDDDDDDD.
.DDFFDDDDFFDD.
DDFF11DDFF11DD
DDFF11DDFF11DD
DDDFFDDDDFFDDD
DDDDDDDDDDDDDD
DDDDDDDDDDDDDD
DDDDD5DD5DDDDD
DDDDDD55DDDDDD
DDDDDDDDDDDDDD
DD.DDD..DDD.DD
D...DD..DD...D
PICTURE

# Keys that paint each colour's cells, then save the 14 x 14 corner as
# GHOST.img and leave.
python3 - "$work/ghost.txt" > "$work/ghost.script" <<'KEYS'
import sys
rows = [line.rstrip("\n") for line in open(sys.argv[1]) if line.strip()]
keys, colour, x, y = [], 0, 0, 0
for want in range(1, 16):
    cells = [(cx, cy) for cy, row in enumerate(rows) for cx, ch in enumerate(row) if ch != "." and int(ch, 16) == want]
    if not cells:
        continue
    keys += ["F2"] + ["Down"] * ((want - colour) % 16) + ["Esc"]
    colour = want
    for cx, cy in cells:
        keys += (["Right"] * (cx - x) if cx > x else ["Left"] * (x - cx))
        keys += (["Down"] * (cy - y) if cy > y else ["Up"] * (y - cy))
        keys.append("Space")
        x, y = cx, cy
width, height = len(rows[0]), len(rows)
keys += ["F10", "F2"] + ["Space"] + ["Left"] * (40 - width) + ["Up"] * (30 - height) + ["Esc"]
keys += ['"A"', '"GHOST"', "Enter", "Esc", "F10", "F4"]
print(" ".join(keys))
KEYS
(cd "$work" && "$pixmason" --headless --script "$work/ghost.script" --report "$work/report.txt")
grep -qx 'exit: quit' "$work/report.txt" || { echo "make-sprite-example: the drawing run failed" >&2; exit 1; }

(cd "$work" && "$pixmason" convert GHOST.img GHOST.BAS --dialect gw --mask --name GHOST)

# The program as written, a striped background drawn right after its SCREEN
# line, and after its last line the comparison PUT and the capture.
python3 - "$work/GHOST.BAS" > "$work/SCENE.BAS" <<'SCENE'
import sys
lines = open(sys.argv[1], newline="").read().split("\r\n")[:-1]
out = []
for line in lines:
    out.append(line)
    number, statement = line.split(" ", 1)
    if statement.startswith("SCREEN "):
        out.append(f"{int(number) + 5} FOR Y=60 TO 150:LINE (60,Y)-(200,Y),1+(Y\\3) MOD 15:NEXT Y")
last = int(lines[-1].split(" ", 1)[0])
left, top, right, bottom = 84, 88, 149, 125
size = 4 + 4 * (bottom - top + 1) * ((right - left + 1 + 7) // 8)
out += [
    f"{last + 10} PUT (124,100),GHOST%,PSET",
    f"{last + 20} DIM SHOT%({size // 2 - 1})",
    f"{last + 30} GET ({left},{top})-({right},{bottom}),SHOT%",
    f"{last + 40} DEF SEG:BSAVE \"SCENE.IMG\",VARPTR(SHOT%(0)),{size}",
    f"{last + 50} SYSTEM",
]
sys.stdout.write("".join(line + "\r\n" for line in out))
SCENE
(cd "$work" && timeout 60 pcbasic SCENE.BAS -n -q -o SCENE.OUT </dev/null >/dev/null 2>&1) || true
if [[ ! -s "$work/SCENE.IMG" ]]; then
  echo "make-sprite-example: PC-BASIC wrote no capture; it printed:" >&2
  cat "$work/SCENE.OUT" >&2 || true
  exit 1
fi

"$pixmason" convert "$work/SCENE.IMG" "$root/docs/sprite-in-basic.png" --scale 4
echo "wrote $root/docs/sprite-in-basic.png"
