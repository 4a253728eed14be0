#!/usr/bin/env python3
"""Lists the functions of pixmason that a window session runs, for the link
to lay out together (src/app/window_session_functions.txt).

The session is the one measure_window.py measures (keys, a key held, the
colour chooser, painting in the mouse mode, frames and their preview), run
under callgrind on a private Xvfb, as the measurement runs it: with the
default state directory, and with --state-dir; callgrind names every
function that ran. The list holds their linkage names, sorted,
one a line, after a header of comment lines.

Given builds of more than one type (RelWithDebInfo, Release), it lists
what each ran: the compilers' inlining makes different functions of the
same code, and a name one build lacks matches nothing in it.

  window_session_functions.py --pixmason PATH [--pixmason PATH...] --output FILE
"""

import argparse
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import measure_window  # noqa: E402

HEADER = """\
# The functions a window session runs, by linkage name, sorted: the link
# lays them out together, before the rest of the program's code (see
# cmake/window_session_layout.cmake). Made by
# scripts/update-window-session-functions.sh; a name the code no longer
# has matches nothing, and a function missing here is only placed later.
"""


class ProfiledPixmason(measure_window.Pixmason):
    """pixmason under callgrind, ended by SIGTERM so callgrind writes out
    what it counted (a SIGKILL would lose it)."""

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait()
        self.process = None


def functions_run(callgrind_output):
    """The names of pixmason's functions in callgrind's output (names and
    objects are given once, then referred to by number)."""
    objects, functions, names = {}, {}, set()
    current_object = None
    line_form = re.compile(r"^(c?ob|c?fn)=\((\d+)\)(?: (.*))?$")
    with open(callgrind_output, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            match = line_form.match(line.rstrip("\n"))
            if not match:
                continue
            kind, number, name = match.groups()
            table = objects if kind.endswith("ob") else functions
            if name:
                table[number] = name
            if kind == "ob":
                current_object = objects.get(number, "")
            elif kind == "fn" and current_object.endswith("/pixmason"):
                names.add(functions.get(number))
    return names


def linkage_names(program, wanted):
    """The linkage names of the program's functions whose readable names
    callgrind gave."""
    def symbols(*options):
        listing = subprocess.run(["nm", "--defined-only", *options, program], check=True, capture_output=True,
                                 text=True).stdout.splitlines()
        return [line.split(" ", 2) for line in listing]

    plain, readable = symbols(), symbols("--demangle")
    found = set()
    for (_, kind, linkage), (_, _, name) in zip(plain, readable):
        if kind in "tTwW" and name in wanted:
            found.add(linkage)
    return sorted(found)


def session_functions(program):
    """The readable names of the functions of `program` that the measured
    session ran, in both ways the measurement starts it."""
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="pixmason-profile-"))
    server = None
    subject = None
    ran = set()
    try:
        env = measure_window.private_environment(scratch / "home")
        server, display_name = measure_window.start_xvfb(env)
        env["DISPLAY"] = display_name
        os.environ["DISPLAY"] = display_name
        display = measure_window.xwindow.Display()
        display.set_autorepeat(measure_window.REPEAT_DELAY_MS, measure_window.REPEAT_HZ)
        (scratch / "state").mkdir()
        # The recovery copies in the default state directory, and in one
        # given by --state-dir.
        for name, options in (("pixmason", []), ("pixmason, state dir", ["--state-dir", str(scratch / "state")])):
            # A file for each process: a child forked at start-up writes its
            # own at its end, which would otherwise replace the editor's.
            outputs = scratch / f"callgrind-{len(ran)}"
            outputs.mkdir()
            argv = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={outputs}/%p", os.path.abspath(program),
                    *options]
            subject = ProfiledPixmason(name, argv, "PIXEL MASONRY", env, scratch)
            subject.start(display)
            subject.measure(display)
            subject.stop()
            session = set().union(*(functions_run(output) for output in outputs.iterdir()))
            # A session that ended early (its window never drawn, say) names
            # only the start-up's few; such a list would lay out nothing.
            if len(session) < 100:
                sys.exit(f"window_session_functions: the session {name!r} of {program} ran only "
                         f"{len(session)} functions")
            ran |= session
    finally:
        if subject is not None:
            subject.stop()
        if server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    return ran


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pixmason", required=True, action="append")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    for needed in ("Xvfb", "valgrind", "nm"):
        if shutil.which(needed) is None:
            sys.exit(f"window_session_functions: {needed} is not installed")
    # Under callgrind every frame takes much longer: give each wait time.
    measure_window.TIMEOUT *= 20

    names = set()
    for program in args.pixmason:
        names |= set(linkage_names(program, session_functions(program)))
    if not names:
        sys.exit("window_session_functions: callgrind named no function of pixmason")
    with open(args.output, "w") as out:
        out.write(HEADER)
        out.writelines(name + "\n" for name in sorted(names))
    print(f"{len(names)} functions written to {args.output}")


if __name__ == "__main__":
    main()
