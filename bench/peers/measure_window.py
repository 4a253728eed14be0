#!/usr/bin/env python3
"""Measures the window from outside, on a private Xvfb, with nothing added to
the program, and with --peers measures mtPaint and DOSBox the same way in the
same run:

  start-up     from starting the process to its first frame in its window
               (pixmason: the tablet's grid lines; a peer: anything drawn);
  key to frame from a key pressed (XTEST) to the frame that shows it (the
               crosshair leaving or entering a cell), keys spaced at least
               two display refreshes apart so no frame cap holds one back,
               the first key left out; median and worst;
  key held     processor time while a key repeats at 23 a second, as a held
               key's autorepeat does (pixmason: Right and Left in turn);
  painting     processor time while the pointer moves at about 250 reports
               a second with the left button held over the drawing area
               (pixmason: the tablet in the mouse mode; DOSBox: moving only,
               a click would capture its pointer);
  idle         processor time and wake-ups (context switches of all its
               threads) a second while nothing happens;
  memory       peak resident memory (VmHWM) and the most threads seen.

Processor time is that of the whole process, every thread, from
/proc/PID/task/*/schedstat; a percentage is of one core. Times are seen by an
X client polling the window's pixels, so they include the X server's part.

  measure_window.py [--pixmason PATH] [--samples N] [--peers]
"""
import argparse
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "support"))
import xwindow  # noqa: E402

TITLE = "PIXEL MASONRY"
PAGE_WIDTH, PAGE_HEIGHT = 640, 350
TIMEOUT = 20.0
IDLE_SECONDS = 5.0
LOAD_SECONDS = 3.0
REPEAT_HZ = 23
REPORTS_HZ = 250
REFRESH_SECONDS = 1 / 60


def start_xvfb(home):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), env=home,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            byte = pipe.read(1)
            if not byte:
                sys.exit("measure: Xvfb did not start")
            number += byte
    return server, ":" + number.decode().strip()


def private_environment(root):
    """HOME and the XDG directories of a scratch directory, so no settings of
    the user's and no earlier run change a figure."""
    env = dict(os.environ)
    env["HOME"] = str(root)
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"):
        path = root / name
        path.mkdir(parents=True, exist_ok=True)
        path.chmod(0o700)
        env[name] = str(path)
    return env


class Picture:
    """Where the 640 x 350 page lies in the window: 4:3, letterboxed."""

    def __init__(self, width, height):
        if width * 3 > height * 4:
            self.height = height
            self.width = height * 4 // 3
        else:
            self.width = width
            self.height = width * 3 // 4
        self.left = (width - self.width) // 2
        self.top = (height - self.height) // 2

    def region(self, x1, y1, x2, y2):
        """The window rectangle covering page pixels x1..x2, y1..y2."""
        left = self.left + x1 * self.width // PAGE_WIDTH
        top = self.top + y1 * self.height // PAGE_HEIGHT
        right = self.left + (x2 + 1) * self.width // PAGE_WIDTH
        bottom = self.top + (y2 + 1) * self.height // PAGE_HEIGHT
        return left, top, right - left, bottom - top

    def point(self, x, y):
        """The window point at the centre of page pixel (x, y)."""
        return (self.left + (2 * x + 1) * self.width // (2 * PAGE_WIDTH),
                self.top + (2 * y + 1) * self.height // (2 * PAGE_HEIGHT))


def wait_for(condition, what):
    deadline = time.perf_counter() + TIMEOUT
    while True:
        value = condition()
        if value:
            return value
        if time.perf_counter() > deadline:
            sys.exit("measure: timed out waiting for " + what)
        time.sleep(0.001)


def tasks(pid):
    return list(pathlib.Path(f"/proc/{pid}/task").iterdir())


def cpu_seconds(pid):
    total = 0
    for task in tasks(pid):
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, IndexError, ValueError):
            pass
    return total / 1e9


def switches(pid):
    total = 0
    for task in tasks(pid):
        try:
            for line in (task / "status").read_text().splitlines():
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
        except (OSError, ValueError):
            pass
    return total


class Usage:
    """Processor time and wake-ups of a process over an interval."""

    def __init__(self, pid):
        self.pid = pid
        self.cpu, self.wakeups, self.start = cpu_seconds(pid), switches(pid), time.perf_counter()

    def done(self):
        elapsed = time.perf_counter() - self.start
        return 100.0 * (cpu_seconds(self.pid) - self.cpu) / elapsed, (switches(self.pid) - self.wakeups) / elapsed


def peak_memory(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return 0.0


class Subject:
    """One program under measurement, in its own scratch directory."""

    def __init__(self, name, argv, title, env):
        self.name, self.argv, self.title, self.env = name, argv, title, env
        self.figures = {}
        self.process = None
        self.most_threads = 0

    def start(self, display, workdir):
        started = time.perf_counter()
        # A group of its own, so that stopping it stops anything it started.
        self.process = subprocess.Popen(self.argv, cwd=workdir, env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)

        def drawn():
            for window in display.find(self.title):
                size = display.geometry(window)
                if size and size[0] > 100 and self.first_frame(display, window, size):
                    return window
            return None

        self.window = wait_for(drawn, f"the first frame of {self.name}")
        self.figures["start-up to the first frame (ms)"] = 1000 * (time.perf_counter() - started)
        display.focus(self.window)
        self.size = display.geometry(self.window)
        self.origin = display.origin(self.window)

    def first_frame(self, display, window, size):
        """A peer has drawn something: its pixels are not all one colour."""
        width, height = size
        pixels = display.pixels(window, 0, 0, width, height)
        if not pixels:
            return False
        rgb = pixels[2]
        return any(rgb[i:i + 3] != rgb[0:3] for i in range(0, len(rgb), 3 * 997))

    def note_threads(self):
        self.most_threads = max(self.most_threads, len(tasks(self.process.pid)))

    def idle(self, label="idle (the main loop)"):
        usage = Usage(self.process.pid)
        time.sleep(IDLE_SECONDS)  # the measurement interval itself
        self.note_threads()
        cpu, wakeups = usage.done()
        self.figures[f"{label}: processor (% of a core)"] = cpu
        self.figures[f"{label}: wake-ups a second"] = wakeups

    def key_held(self, display, keys):
        usage = Usage(self.process.pid)
        deadline = usage.start + LOAD_SECONDS
        count = 0
        while time.perf_counter() < deadline:
            display.key(keys[count % len(keys)])
            count += 1
            time.sleep(max(0.0, usage.start + count / REPEAT_HZ - time.perf_counter()))
        self.note_threads()
        self.figures["a key held, 23 a second: processor (% of a core)"] = usage.done()[0]

    def painting(self, display, box, button):
        """Moves the pointer to and fro over `box` (window pixels) at
        REPORTS_HZ, the left button held when `button`."""
        left, top, width, height = box
        ox, oy = self.origin
        display.move(ox + left, oy + top + height // 2)
        if button:
            display.button(1, True)
        usage = Usage(self.process.pid)
        deadline = usage.start + LOAD_SECONDS
        count = 0
        while time.perf_counter() < deadline:
            phase = count % 200
            along = phase if phase < 100 else 200 - phase
            display.move(ox + left + along * width // 100, oy + top + (count * 7) % height)
            count += 1
            time.sleep(max(0.0, usage.start + count / REPORTS_HZ - time.perf_counter()))
        elapsed = time.perf_counter() - usage.start
        cpu = usage.done()[0]
        if button:
            display.button(1, False)
        self.note_threads()
        self.figures["painting: processor (% of a core)"] = cpu
        self.figures["painting: pointer reports a second"] = count / elapsed

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.note_threads()
            self.figures["peak memory (MiB)"] = peak_memory(self.process.pid)
            self.figures["most threads"] = self.most_threads
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


class Pixmason(Subject):
    def first_frame(self, display, window, size):
        # The tablet's top-left corner holds grid lines (colour 7) in every
        # frame; SDL may replace the window it first made.
        pixels = display.pixels(window, *Picture(*size).region(0, 0, 30, 30))
        return bool(pixels and any(pixels[2]))

    def measure(self, display, samples):
        picture = Picture(*self.size)
        # The cell right of the start cell: the crosshair enters it on Right
        # and leaves it on Left.
        cell = picture.region(11, 1, 19, 9)
        latencies = []
        for sample in range(samples + 1):
            before = display.pixels(self.window, *cell)[2]
            time.sleep(2 * REFRESH_SECONDS)
            pressed = time.perf_counter()
            display.key("Right" if sample % 2 == 0 else "Left")
            wait_for(lambda: display.pixels(self.window, *cell)[2] != before, "a key's frame")
            if sample > 0:  # the first key wakes what has slept since the start
                latencies.append(1000 * (time.perf_counter() - pressed))
        self.figures[f"key to frame, median of {samples} (ms)"] = statistics.median(latencies)
        self.figures["key to frame, worst (ms)"] = max(latencies)
        self.idle("idle (the main loop)")
        self.key_held(display, ["Right", "Left"])

        panel = picture.region(496, 42, 631, 55)  # help panel row 4
        before = display.pixels(self.window, *panel)[2]
        display.key("F4")
        wait_for(lambda: display.pixels(self.window, *panel)[2] != before, "the mouse mode's panel")
        self.idle("idle in the mouse mode")
        left, top = picture.point(20, 20)
        right, bottom = picture.point(380, 280)
        self.painting(display, (left, top, right - left, bottom - top), button=True)


class Peer(Subject):
    def measure(self, display, paint_with_button):
        self.idle()
        self.key_held(display, ["Right"])
        width, height = self.size
        self.painting(display, (width // 4, height // 3, width // 2, height // 3), button=paint_with_button)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pixmason", default="build/pixmason")
    parser.add_argument("--samples", type=int, default=40)
    parser.add_argument("--peers", action="store_true", help="measure mtPaint and DOSBox the same way")
    args = parser.parse_args()
    needed = ["Xvfb"] + (["mtpaint", "dosbox"] if args.peers else [])
    for tool in needed:
        if shutil.which(tool) is None:
            sys.exit(f"measure: {tool} is not installed (scripts/install-packages.sh --measure)")

    scratch = pathlib.Path(tempfile.mkdtemp(prefix="pixmason-measure-"))
    server = None
    subjects = []
    try:
        env = private_environment(scratch / "home")
        server, display_name = start_xvfb(env)
        env["DISPLAY"] = display_name
        os.environ["DISPLAY"] = display_name
        display = xwindow.Display()
        pixmason = Pixmason("pixmason", [os.path.abspath(args.pixmason)], TITLE, env)
        subjects.append(pixmason)
        pixmason.start(display, scratch)
        pixmason.measure(display, args.samples)
        pixmason.stop()
        if args.peers:
            peers = [
                (Peer("mtPaint", ["mtpaint"], lambda name: "mtPaint" in name, env), True),
                (Peer("DOSBox", ["dosbox"], lambda name: name.startswith("DOSBox"), env), False),
            ]
            for peer, with_button in peers:
                # A first run writes the peer's settings; the measured run is
                # the second, as a user's would be.
                peer.start(display, scratch)
                peer.stop()
                peer.figures.clear()
                peer.most_threads = 0
                subjects.append(peer)
                peer.start(display, scratch)
                peer.measure(display, with_button)
                peer.stop()
    finally:
        for subject in subjects:
            subject.stop()
        if server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    names = [subject.name for subject in subjects]
    print(f"{'':62}" + "".join(f"{name:>12}" for name in names))
    figures = []
    for subject in subjects:
        for figure in subject.figures:
            if figure not in figures:
                figures.append(figure)
    for figure in figures:
        row = f"{figure:62}"
        for subject in subjects:
            value = subject.figures.get(figure)
            row += f"{value:12.2f}" if value is not None else f"{'-':>12}"
        print(row)
    if len(subjects) > 1:
        print("\nratios, pixmason / peer (below 1: pixmason needs less):")
        for figure in figures:
            if "key to frame" in figure or "reports a second" in figure:
                continue
            ours = pixmason.figures.get(figure)
            row = f"{figure:62}" + f"{'':12}"
            for peer in subjects[1:]:
                theirs = peer.figures.get(figure)
                row += f"{ours / theirs:12.2f}" if ours is not None and theirs else f"{'-':>12}"
            print(row)


if __name__ == "__main__":
    main()
