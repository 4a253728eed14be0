#!/usr/bin/env bash
# Keys a second and peak memory of the whole process (pixmason --headless)
# for a script of a million keys (moves and cell sets, random but always the
# same), from a file and from a pipe; median of 5 runs each.
#   scripts/measure-long-script.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [[ ! -x "$build/pixmason" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"${PM_JOBS:-$(nproc)}" --target pixmason
fi
exec python3 - "$build/pixmason" <<'PY'
import os, random, statistics, subprocess, sys, tempfile

pixmason = os.path.abspath(sys.argv[1])
keys = 1_000_000
random.seed(1)
text = " ".join(random.choice(["Right", "Left", "Up", "Down", "Space"]) for _ in range(keys)) + "\n"
with tempfile.TemporaryDirectory(prefix="pixmason-long-") as scratch:
    script = os.path.join(scratch, "long.script")
    with open(script, "w") as out:
        out.write(text)
    for source in ("file", "pipe"):
        times, peaks = [], []
        for _ in range(5):
            # GNU time reports the peak of pixmason itself, not of a copy of
            # this script made on the way to starting it.
            command = ["/usr/bin/time", "-f", "%e %M", pixmason, "--headless", "--script",
                       script if source == "file" else "-"]
            with open(script, "rb") as feed:
                run = subprocess.run(command, cwd=scratch, stdin=feed if source == "pipe" else None,
                                     stderr=subprocess.PIPE, text=True)
            if run.returncode != 0:
                sys.exit(f"measure: pixmason ended with status {run.returncode}: {run.stderr}")
            elapsed, peak = run.stderr.split()[-2:]
            times.append(float(elapsed))
            peaks.append(int(peak) / 1024)
        median = statistics.median(times)
        print(f"{keys:,} keys from a {source}: {median * 1000:6.0f} ms, {keys / median / 1e6:5.2f} million keys/s, "
              f"peak memory {statistics.median(peaks):5.1f} MiB")
PY
