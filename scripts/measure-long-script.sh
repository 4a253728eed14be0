#!/usr/bin/env bash
# Keys a second and peak memory of the whole process (pixmason --headless)
# for scripts of a million and of ten million keys (moves and cell sets,
# random but always the same), from a file and from standard input
# redirected from it; median of 5 runs each, and the same for an empty
# script, the start-up every run pays. The load average and the processor
# come first: on a shared machine the figures move with them.
#   scripts/measure-long-script.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [[ ! -x "$build/pixmason" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"${PM_JOBS:-$(nproc)}" --target pixmason
fi
exec python3 - "$build/pixmason" <<'PY'
import os, platform, random, statistics, subprocess, sys, tempfile, time

pixmason = os.path.abspath(sys.argv[1])
runs = 5


def cpu_model():
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown processor"


def load():
    return " ".join(f"{value:.2f}" for value in os.getloadavg())


def run_once(script, source, scratch):
    """Wall seconds and peak memory (MiB) of one run of pixmason itself."""
    # GNU time reports the peak of pixmason itself, not of a copy of this
    # script made on the way to starting it.
    peak_file = os.path.join(scratch, "peak")
    command = ["/usr/bin/time", "-f", "%M", "-o", peak_file, pixmason, "--headless", "--script",
               script if source == "file" else "-"]
    with open(script, "rb") as feed:
        started = time.perf_counter()
        run = subprocess.run(command, cwd=scratch, stdin=feed if source == "pipe" else subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        elapsed = time.perf_counter() - started
    if run.returncode != 0:
        sys.exit(f"measure: pixmason ended with status {run.returncode}: {run.stderr}")
    with open(peak_file) as peak:
        return elapsed, int(peak.read().split()[-1]) / 1024


print(f"load average {load()} (1, 5, 15 minutes); {os.cpu_count()} processors, {cpu_model()}")
random.seed(1)
names = ["Right", "Left", "Up", "Down", "Space"]
with tempfile.TemporaryDirectory(prefix="pixmason-long-") as scratch:
    empty = os.path.join(scratch, "empty.script")
    with open(empty, "w") as out:
        out.write("\n")
    start_up = statistics.median(run_once(empty, "file", scratch)[0] for _ in range(runs))
    print(f"an empty script: {start_up * 1000:6.1f} ms (start-up and end, paid by every run)")
    for keys in (1_000_000, 10_000_000):
        script = os.path.join(scratch, f"long{keys}.script")
        with open(script, "w") as out:
            # In pieces: this script stays small beside what it measures.
            for _ in range(keys // 100_000):
                out.write(" ".join(random.choice(names) for _ in range(100_000)) + "\n")
        for source in ("file", "pipe"):
            times, peaks = zip(*(run_once(script, source, scratch) for _ in range(runs)))
            median = statistics.median(times)
            label = "a file" if source == "file" else "standard input"
            print(f"{keys:>10,} keys from {label:14}: {median * 1000:6.0f} ms, "
                  f"{keys / median / 1e6:5.2f} million keys/s "
                  f"({keys / (median - start_up) / 1e6:5.2f} million without the start-up), "
                  f"peak memory {statistics.median(peaks):5.1f} MiB")
        os.remove(script)
print(f"load average {load()} at the end")
PY
