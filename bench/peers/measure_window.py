#!/usr/bin/env python3
"""Measures the window host from outside, on a private Xvfb, with nothing
added to the program:

  start-up   from starting pixmason to its window being mapped, and to the
             first frame shown in it (the tablet's grid lines appear);
  latency    from a key pressed (XTEST) to the frame that shows its effect
             (the crosshair leaving or entering a cell), median and worst;
  idle CPU   of the whole process (all threads) over 5 s, waiting at the
             main loop and waiting in the mouse mode.

Times are as seen by an X client polling the window's pixels, so they
include the X server's part; a poll of a small region costs well under a
millisecond here.

  measure_window.py [--pixmason PATH] [--samples N]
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


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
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


def wait_for(condition, what):
    deadline = time.perf_counter() + TIMEOUT
    while True:
        value = condition()
        if value:
            return value
        if time.perf_counter() > deadline:
            sys.exit("measure: timed out waiting for " + what)


def cpu_seconds(pid):
    """CPU time of every thread of the process, in seconds (nanosecond counters)."""
    total = 0
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, IndexError, ValueError):
            pass
    return total / 1e9


def idle_percent(pid):
    before_cpu, before = cpu_seconds(pid), time.perf_counter()
    time.sleep(IDLE_SECONDS)  # the measurement interval itself
    return 100.0 * (cpu_seconds(pid) - before_cpu) / (time.perf_counter() - before)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pixmason", default="build/pixmason")
    parser.add_argument("--samples", type=int, default=40)
    args = parser.parse_args()
    pixmason = os.path.abspath(args.pixmason)
    for tool in ("Xvfb",):
        if shutil.which(tool) is None:
            sys.exit(f"measure: {tool} is not installed (Debian package xvfb)")

    server, display_name = start_xvfb()
    os.environ["DISPLAY"] = display_name
    workdir = tempfile.mkdtemp(prefix="pixmason-measure-")
    program = None
    try:
        display = xwindow.Display()
        started = time.perf_counter()
        # A group of its own, so that stopping it also stops a message box
        # SDL may have forked.
        program = subprocess.Popen([pixmason], cwd=workdir, stdout=subprocess.DEVNULL, start_new_session=True)
        wait_for(lambda: display.find(TITLE), "the window")
        mapped = time.perf_counter()

        # The tablet's top-left corner holds grid lines (colour 7) in every
        # frame. SDL may replace the window it first made, and a new window
        # may still be taking its size, so each look starts from the title.
        def window_with_grid():
            for candidate in display.find(TITLE):
                size = display.geometry(candidate)
                pixels = size and display.pixels(candidate, *Picture(*size).region(0, 0, 30, 30))
                if pixels and any(pixels[2]):
                    return candidate
            return None

        window = wait_for(window_with_grid, "the first frame")
        first_frame = time.perf_counter()
        picture = Picture(*display.geometry(window))
        print(f"start-up to window mapped:   {1000 * (mapped - started):7.1f} ms")
        print(f"start-up to first frame:     {1000 * (first_frame - started):7.1f} ms")

        display.focus(window)
        # The cell right of the start cell: the crosshair enters it on Right
        # and leaves it on Left.
        cell = picture.region(11, 1, 19, 9)
        latencies = []
        for sample in range(args.samples):
            before = display.pixels(window, *cell)[2]
            pressed = time.perf_counter()
            display.key("Right" if sample % 2 == 0 else "Left")
            wait_for(lambda: display.pixels(window, *cell)[2] != before, "a key's frame")
            latencies.append(1000 * (time.perf_counter() - pressed))
        print(f"key to frame, median of {len(latencies)}:  {statistics.median(latencies):7.1f} ms")
        print(f"key to frame, worst:         {max(latencies):7.1f} ms")

        print(f"idle CPU at the main loop:   {idle_percent(program.pid):7.2f} % of a core over {IDLE_SECONDS:.0f} s")

        panel = picture.region(496, 42, 631, 55)  # help panel row 4
        before = display.pixels(window, *panel)[2]
        display.key("F4")
        wait_for(lambda: display.pixels(window, *panel)[2] != before, "the mouse mode's panel")
        print(f"idle CPU in the mouse mode:  {idle_percent(program.pid):7.2f} % of a core over {IDLE_SECONDS:.0f} s")
    finally:
        if program is not None:
            os.killpg(program.pid, signal.SIGKILL)
            program.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
