#!/usr/bin/env python3
"""Measures the window from outside, on a private Xvfb, with nothing added to
the program, beside a floor: sdl_floor, the least an SDL2 program can do (a
window of the same size through the window's surface, asleep in
SDL_WaitEvent, one box filled per key or pointer report), and the same
floor with the C++ runtime loaded (sdl_floor_cxx), as every program using
the C++ standard library loads it: the floor itself uses none of it, and the
difference between the two is the language's share of pixmason's memory and
start-up rather than the editor's own. With --peers
mtPaint is measured the same way. Every subject is started anew in each of
ROUNDS rounds, in turn, so a drift of the machine's load falls on all of
them alike; the figures are the medians of the rounds.

  start-up     from starting the process to its first frame in its window;
  key to frame from a key pressed (XTEST) to the frame that shows it, keys
               spaced at least two display refreshes apart so no frame cap
               holds one back, the first key left out; median;
  key held     processor time while a key is held down and the X server
               repeats it (its own autorepeat, set to 30 a second after
               500 ms), with the frames that showed a repeat counted;
  painting     processor time while the pointer moves at about 250 reports
               a second with the left button held over the drawing area,
               in a visible colour (pixmason: light green in the mouse mode;
               mtPaint: its Paint tool in red), and a screenshot afterwards
               showing how much really changed;
  idle         processor time and wake-ups (context switches of all its
               threads) a second while nothing happens;
  memory       peak resident memory (VmHWM) and the most threads seen.

Processor time is that of the whole process, every thread, from
/proc/PID/task/*/schedstat; a percentage is of one core. Times are seen by an
X client polling the window's pixels, so they include the X server's part.

  measure_window.py [--pixmason PATH] [--floor PATH] [--cxx-floor PATH] [--peers]
                    [--rounds N] [--state-dir DIR]

--state-dir DIR measures pixmason a second time in each round with its
recovery copies kept in DIR (a slow disk, say): painting keeps a copy up to
date, so its figures show what that costs.
"""
import argparse
import os
import pathlib
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "support"))
import xwindow  # noqa: E402

PAGE_WIDTH, PAGE_HEIGHT = 640, 350
WINDOW_WIDTH, WINDOW_HEIGHT = 1280, 960  # pixmason at its default scale 2
TIMEOUT = 20.0
IDLE_SECONDS = 3.0
LOAD_SECONDS = 3.0
HOLD_SECONDS = 3.0
REPEAT_DELAY_MS, REPEAT_HZ = 500, 30
REPORTS_HZ = 250
REFRESH_SECONDS = 1 / 60
LATENCY_SAMPLES = 20
# pixmason's colour 10 (light green) and mtPaint's colour A at its start (red).
LIGHT_GREEN = bytes((0x55, 0xFF, 0x55))
RED = bytes((0xFF, 0, 0))
WHITE = bytes((0xFF, 0xFF, 0xFF))
FLOOR_BACKGROUND = bytes((0, 0, 0xAA))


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
    """Where the 640 x 350 page lies in pixmason's window: 4:3, letterboxed."""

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


def count_pixels(rgb, colour):
    return sum(1 for i in range(0, len(rgb), 3) if rgb[i:i + 3] == colour)


FIGURE_WIDTH = 62
START_UP = "start-up to the first frame (ms)"
KEY_TO_FRAME = f"key to frame, median of {LATENCY_SAMPLES} (ms)"
KEY_HELD = f"a key held, {REPEAT_HZ} repeats a second: processor (% of a core)"
KEY_FRAMES = "a key held: frames seen / repeats sent"
IDLE = "idle: processor (% of a core)"
IDLE_WAKEUPS = "idle: wake-ups a second"
MOUSE_IDLE = "idle in the mouse mode: processor (% of a core)"
MOUSE_IDLE_WAKEUPS = "idle in the mouse mode: wake-ups a second"
PREVIEW = "the animation preview (F6) playing 3 frames, 8 a second: processor (% of a core)"
PREVIEW_WAKEUPS = "the animation preview playing: wake-ups a second"
PAINTING = f"painting, {REPORTS_HZ} reports a second: processor (% of a core)"
PAINT_RATE = "painting: pointer reports a second sent"
PAINTED = "painting: painted (pixmason: cells; others: pixels)"
MEMORY = "peak memory (MiB)"
THREADS = "most threads"


class Subject:
    """One program under measurement. `key` is held and pressed for the key
    figures and `key_region` is where its effect shows; `paint_colour` is
    what painting leaves."""

    key = "Right"
    paint_colour = WHITE

    def __init__(self, name, argv, title, env, scratch):
        self.name, self.argv, self.title, self.env, self.scratch = name, argv, title, env, scratch
        self.starts = 0
        self.rounds = []
        self.figures = {}
        self.process = None
        self.most_threads = 0

    # --- the parts every subject has ---
    def start(self, display):
        # A new working directory each time: pixmason keeps its recovery copy
        # of a killed run per directory and would offer it at the next start.
        self.starts += 1
        workdir = self.scratch / f"{self.name.replace(' ', '-').replace(',', '')}-{self.starts}"
        workdir.mkdir()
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
        self.figures[START_UP] = 1000 * (time.perf_counter() - started)
        self.prepare(display)
        display.focus(self.window)
        self.size = display.geometry(self.window)
        self.origin = display.origin(self.window)

    def first_frame(self, display, window, size):
        """Anything drawn: the window's pixels are not all one colour."""
        width, height = size
        pixels = display.pixels(window, 0, 0, width, height)
        if not pixels:
            return False
        rgb = pixels[2]
        return any(rgb[i:i + 3] != rgb[0:3] for i in range(0, len(rgb), 3 * 997))

    def prepare(self, display):
        """What a user does before the measured work (the window's size)."""

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.note_threads()
            self.figures[MEMORY] = peak_memory(self.process.pid)
            self.figures[THREADS] = self.most_threads
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.process = None

    def note_threads(self):
        self.most_threads = max(self.most_threads, len(tasks(self.process.pid)))

    def region_pixels(self, display, region):
        picture = display.pixels(self.window, *region)
        return picture[2] if picture else b""

    def key_to_frame(self, display, keys):
        latencies = []
        region = self.key_region()
        for sample in range(LATENCY_SAMPLES + 1):
            before = self.region_pixels(display, region)
            time.sleep(2 * REFRESH_SECONDS)
            pressed = time.perf_counter()
            display.key(keys[sample % len(keys)])
            wait_for(lambda: self.region_pixels(display, region) != before, f"a key's frame in {self.name}")
            if sample > 0:  # the first key wakes what has slept since the start
                latencies.append(1000 * (time.perf_counter() - pressed))
        self.figures[KEY_TO_FRAME] = statistics.median(latencies)

    def key_held(self, display):
        """Holds the key down for HOLD_SECONDS while the server repeats it,
        counting the frames in which the key's region changed."""
        region = self.key_region()
        last = self.region_pixels(display, region)
        frames = 0
        usage = Usage(self.process.pid)
        display.key_down(self.key)
        while time.perf_counter() < usage.start + HOLD_SECONDS:
            time.sleep(0.002)
            now = self.region_pixels(display, region)
            if now != last:
                frames += 1
                last = now
        display.key_down(self.key, down=False)
        cpu = usage.done()[0]
        self.note_threads()
        sent = 1 + int((HOLD_SECONDS - REPEAT_DELAY_MS / 1000) * REPEAT_HZ)
        self.figures[KEY_HELD] = cpu
        self.figures[KEY_FRAMES] = frames / sent

    def idle(self, cpu_figure=IDLE, wakeup_figure=IDLE_WAKEUPS):
        time.sleep(0.2)  # what the work before left to do
        usage = Usage(self.process.pid)
        time.sleep(IDLE_SECONDS)  # the measurement interval itself
        self.note_threads()
        cpu, wakeups = usage.done()
        self.figures[cpu_figure] = cpu
        self.figures[wakeup_figure] = wakeups

    def painting(self, display):
        """Moves the pointer to and fro over the drawing area at REPORTS_HZ
        with the left button held, then checks on a screenshot that the
        stroke left its colour."""
        left, top, width, height = self.paint_box()
        ox, oy = self.origin
        before = self.painted(display)
        display.move(ox + left, oy + top + height // 2)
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
        display.button(1, False)
        self.note_threads()
        time.sleep(0.2)  # the last frame
        self.figures[PAINTING] = cpu
        self.figures[PAINT_RATE] = count / elapsed
        self.figures[PAINTED] = self.painted(display) - before

    def painted(self, display):
        """How much of the paint box shows the paint colour."""
        return count_pixels(self.region_pixels(display, self.paint_box()), self.paint_colour)

    def measure(self, display):
        self.key_to_frame(display, [self.key])
        self.key_held(display)
        self.idle()
        self.painting(display)


class Floor(Subject):
    def first_frame(self, display, window, size):
        pixels = display.pixels(window, 0, 0, 8, 8)
        return bool(pixels and pixels[2][0:3] == FLOOR_BACKGROUND)

    def key_region(self):
        return 0, 10, WINDOW_WIDTH, 1  # through the row of boxes the keys fill

    def paint_box(self):
        # pixmason's box in a window of the same size.
        return Pixmason.paint_box(self)


class Pixmason(Subject):
    paint_colour = LIGHT_GREEN

    def first_frame(self, display, window, size):
        # The tablet's top-left corner holds grid lines (colour 7) in every
        # frame; SDL may replace the window it first made.
        pixels = display.pixels(window, *Picture(*size).region(0, 0, 30, 30))
        return bool(pixels and any(pixels[2]))

    def key_region(self):
        # A line through the middle of the tablet's top row, where the
        # crosshair moves.
        left, top, width, _ = Picture(WINDOW_WIDTH, WINDOW_HEIGHT).region(0, 5, 400, 5)
        return left, top, width, 1

    def paint_box(self):
        picture = Picture(WINDOW_WIDTH, WINDOW_HEIGHT)
        left, top = picture.point(20, 20)
        right, bottom = picture.point(380, 280)
        return left, top, right - left, bottom - top

    def painted(self, display):
        """Tablet cells whose centre shows light green."""
        picture = Picture(WINDOW_WIDTH, WINDOW_HEIGHT)
        shot = display.pixels(self.window)
        if not shot:
            return 0
        width, _, rgb = shot
        cells = 0
        for row in range(30):
            for column in range(40):
                x, y = picture.point(10 * column + 5, 10 * row + 5)
                at = 3 * (y * width + x)
                cells += rgb[at:at + 3] == LIGHT_GREEN
        return cells

    def measure(self, display):
        self.key_to_frame(display, ["Right", "Left"])
        self.key_held(display)
        self.idle()
        # The current colour becomes light green (F2, two down, one right,
        # Esc), then the mouse mode (F4).
        for key in ("F2", "Down", "Down", "Right", "Escape"):
            display.key(key)
        panel = Picture(*self.size).region(496, 42, 631, 55)  # help panel row 4
        before = self.region_pixels(display, panel)
        display.key("F4")
        wait_for(lambda: self.region_pixels(display, panel) != before, "the mouse mode's panel")
        self.idle(MOUSE_IDLE, MOUSE_IDLE_WAKEUPS)
        self.painting(display)
        self.animation_preview(display)

    def animation_preview(self, display):
        """Three frames, each a cell more than the last, played by F6 for
        IDLE_SECONDS, then Esc."""
        display.key("F4")  # out of the mouse mode
        for key in ("Insert", "space", "Insert", "Right", "space"):
            display.key(key)
        title = Picture(*self.size).region(0, 0, 135, 13)  # row 1 of the page
        before = self.region_pixels(display, title)
        display.key("F6")
        wait_for(lambda: self.region_pixels(display, title) != before, "the animation preview")
        self.idle(PREVIEW, PREVIEW_WAKEUPS)
        display.key("Escape")


class MtPaint(Subject):
    # "]" chooses the next colour A, which its swatch at the top left shows.
    key = "bracketright"
    paint_colour = RED

    def prepare(self, display):
        # The window of pixmason's size, and the Paint tool (F4) instead of
        # the selection it starts with.
        subprocess.run(["xdotool", "windowsize", str(self.window), str(WINDOW_WIDTH), str(WINDOW_HEIGHT)],
                       env=self.env, check=True)
        wait_for(lambda: display.geometry(self.window) == (WINDOW_WIDTH, WINDOW_HEIGHT), "mtPaint's new size")
        time.sleep(0.3)
        display.focus(self.window)
        display.key("F4")
        self.canvas = wait_for(lambda: self.find_canvas(display), "mtPaint's canvas")

    def find_canvas(self, display):
        """The black 640 x 480 image in the middle of the window."""
        shot = display.pixels(self.window)
        if not shot:
            return None
        width, height, rgb = shot

        def black(x, y):
            return rgb[3 * (y * width + x):3 * (y * width + x) + 3] == b"\0\0\0"

        middle_x, middle_y = width // 2, height // 2
        if not black(middle_x, middle_y):
            return None
        left, right, top, bottom = middle_x, middle_x, middle_y, middle_y
        while left > 0 and black(left - 1, middle_y):
            left -= 1
        while right < width - 1 and black(right + 1, middle_y):
            right += 1
        while top > 0 and black(middle_x, top - 1):
            top -= 1
        while bottom < height - 1 and black(middle_x, bottom + 1):
            bottom += 1
        if right - left < 300 or bottom - top < 200:
            return None
        return left, top, right - left + 1, bottom - top + 1

    def key_region(self):
        return 9, 80, 72, 1

    def measure(self, display):
        # Painting first, while colour A is still the red it starts with:
        # the key figures change it.
        self.idle()
        self.painting(display)
        self.key_to_frame(display, [self.key])
        self.key_held(display)

    def paint_box(self):
        left, top, width, height = self.canvas
        return left + 10, top + 10, width - 20, height - 20


def machine_line():
    model = "unknown processor"
    for line in pathlib.Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    return f"{model}, {os.cpu_count()} processors, Linux {platform.release()}"


def load_line():
    return "load average " + " ".join(pathlib.Path("/proc/loadavg").read_text().split()[:3])


def number(value):
    return f"{value:.0f}" if abs(value) >= 1000 else f"{value:.2f}"


def medians_of(subjects, rounds):
    """Every figure in the order first met, and the median of each subject's
    rounds (for those measured in every round)."""
    figures = []
    for subject in subjects:
        for figure in subject.rounds[0]:
            if figure not in figures:
                figures.append(figure)
    medians = {}
    for subject in subjects:
        for figure in figures:
            values = [figures_of_round[figure] for figures_of_round in subject.rounds if figure in figures_of_round]
            if len(values) == rounds:
                medians[subject.name, figure] = statistics.median(values)
    return figures, medians


def print_table(subjects, figures, medians, rounds):
    column = 20
    heading = f"{'':{FIGURE_WIDTH}}" + "".join(f"{subject.name:>{column}}" for subject in subjects)
    print(f"\nmedians of {rounds} rounds:\n{heading}")
    for figure in figures:
        row = f"{figure:{FIGURE_WIDTH}}"
        for subject in subjects:
            value = medians.get((subject.name, figure))
            row += f"{number(value) if value is not None else '-':>{column}}"
        print(row)
    print(f"\nthe spread over the {rounds} rounds (lowest–highest):\n{heading}")
    for figure in figures:
        row = f"{figure:{FIGURE_WIDTH}}"
        for subject in subjects:
            values = [figures_of_round[figure] for figures_of_round in subject.rounds if figure in figures_of_round]
            row += f"{number(min(values)) + '–' + number(max(values)) if values else '-':>{column}}"
        print(row)


def print_ratios(subjects, medians):
    ours = [subject for subject in subjects if subject.name.startswith("pixmason")]
    others = [subject for subject in subjects if subject not in ours]
    print("\nratios of the medians, pixmason / another (below 1: pixmason needs less):")
    print(f"{'':{FIGURE_WIDTH}}" + "".join(f"{f'{a.name} / {b.name}':>42}" for a in ours for b in others))
    for figure in (START_UP, KEY_TO_FRAME, KEY_HELD, PAINTING, MEMORY):
        row = f"{figure:{FIGURE_WIDTH}}"
        for a in ours:
            for b in others:
                mine, theirs = medians.get((a.name, figure)), medians.get((b.name, figure))
                row += f"{mine / theirs:42.2f}" if mine is not None and theirs else f"{'-':>42}"
        print(row)


def print_goals(subjects, medians):
    floors = [subject.name for subject in subjects if subject.name.startswith("floor")]
    print("\ngoals beside the floor (medians):")
    for subject, floor in ((subject, floor) for subject in subjects for floor in floors):
        if not subject.name.startswith("pixmason"):
            continue
        ours = f"{subject.name} beside the {floor}"

        def both(figure):
            return medians.get((subject.name, figure)), medians.get((floor, figure))

        mine, theirs = both(KEY_HELD)
        print(f"  {ours}: a key held {mine / theirs:.2f} x the floor (goal <= 1.2): "
              f"{'met' if mine <= 1.2 * theirs else 'not met'}")
        mine, theirs = both(PAINTING)
        print(f"  {ours}: painting {mine / theirs:.2f} x the floor (goal <= 1.3): "
              f"{'met' if mine <= 1.3 * theirs else 'not met'}")
        mine, theirs = both(START_UP)
        print(f"  {ours}: start-up the floor {mine - theirs:+.1f} ms (goal <= +5): "
              f"{'met' if mine <= theirs + 5 else 'not met'}")
        mine, theirs = both(MEMORY)
        print(f"  {ours}: peak memory the floor {mine - theirs:+.1f} MiB (goal <= +2): "
              f"{'met' if mine <= theirs + 2 else 'not met'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pixmason", default="build/pixmason")
    parser.add_argument("--floor", default="build/bench/sdl_floor")
    parser.add_argument("--cxx-floor", default="build/bench/sdl_floor_cxx")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--peers", action="store_true", help="measure mtPaint the same way")
    parser.add_argument("--state-dir", help="measure pixmason again with its recovery copies in this directory")
    args = parser.parse_args()
    needed = ["Xvfb"] + (["mtpaint", "xdotool"] if args.peers else [])
    for tool in needed:
        if shutil.which(tool) is None:
            sys.exit(f"measure: {tool} is not installed (scripts/install-packages.sh --measure)")
    for program in (args.pixmason, args.floor, args.cxx_floor):
        if not os.access(program, os.X_OK):
            sys.exit(f"measure: {program} is not built")

    print(machine_line())
    print(f"{load_line()} at the start; Xvfb 1600 x 1200 x 24, windows of {WINDOW_WIDTH} x {WINDOW_HEIGHT}; "
          f"medians of {args.rounds} rounds, the subjects in turn in each")
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="pixmason-measure-"))
    server = None
    state = None
    subjects = []
    try:
        env = private_environment(scratch / "home")
        server, display_name = start_xvfb(env)
        env["DISPLAY"] = display_name
        os.environ["DISPLAY"] = display_name
        display = xwindow.Display()
        display.set_autorepeat(REPEAT_DELAY_MS, REPEAT_HZ)

        subjects.append(Floor("floor", [os.path.abspath(args.floor), str(WINDOW_WIDTH), str(WINDOW_HEIGHT)],
                              "SDL FLOOR", env, scratch))
        subjects.append(Floor("floor, C++ runtime",
                              [os.path.abspath(args.cxx_floor), str(WINDOW_WIDTH), str(WINDOW_HEIGHT)], "SDL FLOOR", env,
                              scratch))
        subjects.append(Pixmason("pixmason", [os.path.abspath(args.pixmason)], "PIXEL MASONRY", env, scratch))
        if args.state_dir:
            # A directory of this run's own in DIR, removed at the end.
            state = pathlib.Path(tempfile.mkdtemp(prefix="pixmason-measure-", dir=args.state_dir))
            subjects.append(Pixmason("pixmason, state dir", [os.path.abspath(args.pixmason), "--state-dir", str(state)],
                                     "PIXEL MASONRY", env, scratch))
        if args.peers:
            mtpaint = MtPaint("mtPaint", ["mtpaint"], lambda name: "mtPaint" in name, env, scratch)
            # A first start, unmeasured, makes its settings, as a user's
            # first start would.
            mtpaint.start(display)
            mtpaint.stop()
            subjects.append(mtpaint)
        for _ in range(args.rounds):
            for subject in subjects:
                subject.figures = {}
                subject.most_threads = 0
                subject.start(display)
                subject.measure(display)
                subject.stop()
                subject.rounds.append(subject.figures)
    finally:
        for subject in subjects:
            subject.stop()
        if server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(scratch, ignore_errors=True)
        if state is not None:
            shutil.rmtree(state, ignore_errors=True)

    print(f"{load_line()} at the end")
    figures, medians = medians_of(subjects, args.rounds)
    print_ratios(subjects, medians)
    print_goals(subjects, medians)
    print_table(subjects, figures, medians, args.rounds)


if __name__ == "__main__":
    main()
