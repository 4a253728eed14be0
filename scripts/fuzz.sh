#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded time, printing
# how many inputs each ran and for how long. A crash, a hang (an input that
# takes longer than PM_FUZZ_TIMEOUT seconds) or a leak fails the script and
# leaves the input in build-fuzz/artifacts/.
#   PM_FUZZ_SECONDS  time per target (default 30)
#   PM_FUZZ_TIMEOUT  longest time for one input (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${PM_FUZZ_SECONDS:-30}
timeout=${PM_FUZZ_TIMEOUT:-10}
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPM_FUZZ=ON \
  -DPM_BUILD_TESTS=OFF -DPM_BUILD_BENCH=OFF -DPM_BUILD_WINDOW=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target image_file_fuzz script_parser_fuzz png_picture_fuzz >/dev/null

# Seeds: a few files a save would write and a few scripts like the tests', so
# the fuzzer starts from inputs that get past the first checks.
seed_images() {
  local dir=$1
  # 1 x 1 of colour 9: length 16 (twice the 8-byte array).
  printf '\xfd\x3c\x1f\x00\x00\x10\x00\x01\x00\x01\x00\x80\x00\x00\x80\x00\x00\x00\x00\x00\x00\x00\x00' >"$dir/one.img"
  # 40 x 30 of colour 0: length 1208, the image then as many zero bytes.
  { printf '\xfd\x3c\x1f\x00\x00\xb8\x04\x28\x00\x1e\x00'; head -c 1204 /dev/zero; } >"$dir/window.img"
  # A header alone, and a header whose length is the whole buffer.
  printf '\xfd\x3c\x1f\x00\x00\x00\x00' >"$dir/empty.img"
  { printf '\xfd\x3c\x1f\x00\x00\xd2\x07\x08\x00\x08\x00'; head -c 1998 /dev/zero; } >"$dir/full.img"
}
seed_pngs() {
  local dir=$1
  # Small PNGs of the kinds a pixel editor writes: indexed with the EGA
  # palette, RGBA with a transparent pixel, and 16-bit grey.
  python3 - "$dir" <<'PNG'
import struct, sys, zlib
def png(name, width, height, depth, kind, rows, extra=b""):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, kind, 0, 0, 0))
    with open(f"{sys.argv[1]}/{name}", "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + header + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
ega = bytes.fromhex("000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA"
                    "555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF".replace(" ", ""))
plte = struct.pack(">I", 48) + b"PLTE" + ega + struct.pack(">I", zlib.crc32(b"PLTE" + ega) & 0xFFFFFFFF)
png("indexed.png", 4, 2, 8, 3, [[0, 5, 10, 15], [1, 2, 3, 4]], plte)
png("rgba.png", 2, 1, 8, 6, [[0xFF, 0x55, 0x55, 0xFF, 0x12, 0x34, 0x56, 0x00]])
png("grey16.png", 2, 1, 16, 0, [[0xAA, 0xAA, 0x55, 0x55]])
PNG
}
seed_scripts() {
  local dir=$1
  printf 'Right Right Space F2 Down Esc Space # paint\nF10 F2 Esc "A" "CAT" Enter Esc\n' >"$dir/save.txt"
  printf 'F4 move:25,15 ldown wait:20 move:35,15 wait:20 lup rclick shot:a.png\n' >"$dir/mouse.txt"
  printf 'F5 F4 "65" Enter chr:0 ext:134 wait:86400000 "\xc3\xa9\xe2\x96\x88"\n' >"$dir/keys.txt"
}

status=0
summary=()
for target in image_file_fuzz script_parser_fuzz png_picture_fuzz; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  extra=()
  case $target in
    image_file_fuzz) seed_images "$corpus" ;;
    png_picture_fuzz) seed_pngs "$corpus" ;;
    script_parser_fuzz)
      seed_scripts "$corpus"
      extra=(-dict="$root/fuzz/script_parser.dict")
      ;;
  esac
  log="$build/$target.log"
  echo "== $target for ${seconds}s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout="$timeout" -print_final_stats=1 \
    -artifact_prefix="$artifacts" "${extra[@]}" "$corpus" >"$log" 2>&1; then
    status=1
    tail -n 40 "$log"
    echo "$target FAILED; the input is in $artifacts"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  summary+=("$target: ${runs:-?} executions in ${time:-?} s")
done
printf '%s\n' "${summary[@]}"
exit "$status"
