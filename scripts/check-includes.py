#!/usr/bin/env python3
"""Holds every #include of the project's code to the libraries its target links.

The build writes, for each library and program, the files it lists and the
project libraries it links (cmake/pm_targets.cmake, into target_files.txt of
the build tree). A file may include headers of its own target and of the
libraries that target links, directly or through another; a header belongs to
the target that lists it. An include of any other header of the tree, or of a
header that no target lists, is an error, so an include against the levels of
src/README.md fails here even though every library shares the include root
src/.

With --complete, every .cpp and .h under src/ and every test and benchmark
program under tests/ and bench/ must be in some target's list, so a new file
cannot be left out of the build unnoticed.

Usage: check-includes.py [--root DIR] [--complete] TARGET_FILES
Exit status 0 when every include keeps to the rules, 1 otherwise.
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".cpp", ".h"}


def read_targets(path):
    """Returns {target: (kind, [depends], [files])} from target_files.txt."""
    targets = {}
    current = None
    for number, line in enumerate(path.read_text().splitlines(), 1):
        words = line.split()
        if not words:
            continue
        keyword, values = words[0], words[1:]
        if keyword in ("library", "program") and len(values) == 1:
            current = values[0]
            targets[current] = (keyword, [], [])
        elif keyword == "depends" and current:
            targets[current][1].extend(values)
        elif keyword == "file" and current and len(values) == 1:
            targets[current][2].append(values[0])
        else:
            raise SystemExit(f"{path}:{number}: cannot read '{line}'")
    return targets


def reachable(targets, name):
    """The project libraries `name` links, directly or through another."""
    seen = set()
    pending = list(targets[name][1])
    while pending:
        library = pending.pop()
        if library in seen or library not in targets:
            continue
        seen.add(library)
        pending.extend(targets[library][1])
    return seen


def resolve(root, including, header, quoted):
    """The tree's file that an include names, as the compiler would find it:
    beside the including file (quoted includes only), then under src/, then
    under tests/. None when it names no file of the tree (a system header)."""
    bases = [including.parent] if quoted else []
    bases += [root / "src", root / "tests"]
    for base in bases:
        candidate = (base / header).resolve()
        if candidate.is_file() and root in candidate.parents:
            return candidate.relative_to(root).as_posix()
    return None


def unlisted_files(root, owners):
    """Files that should be in some target's list and are in none."""
    expected = [p for p in (root / "src").rglob("*") if p.suffix in SOURCE_SUFFIXES]
    expected += (root / "tests").glob("*_test.cpp")
    expected += (root / "tests" / "support").glob("*.cpp")
    expected += (root / "bench").glob("*_bench.cpp")
    names = sorted(p.relative_to(root).as_posix() for p in expected)
    return [name for name in names if name not in owners]


def check(root, targets, complete):
    errors = []
    owners = {}
    for name, (_, _, files) in targets.items():
        for file in files:
            if file in owners and owners[file] != name:
                errors.append(f"{file}: listed by both {owners[file]} and {name}")
            owners.setdefault(file, name)

    if complete:
        for file in unlisted_files(root, owners):
            folder = pathlib.PurePosixPath(file).parent
            errors.append(f"{file}: in no target's list; add it to the list in {folder}/CMakeLists.txt "
                          "(or the nearest CMakeLists.txt above it)")

    for name, (_, _, files) in sorted(targets.items()):
        allowed = {name} | reachable(targets, name)
        for file in files:
            path = root / file
            if not path.is_file():
                errors.append(f"{file}: listed by {name} but missing")
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted, header = match.group(1) == '"', match.group(2)
                target_file = resolve(root, path, header, quoted)
                if target_file is None:
                    # A header outside the tree (gtest/gtest.h, SDL.h) is the
                    # compiler's business, but one under a folder of src/ is
                    # a misspelt or removed project header.
                    if (root / "src" / pathlib.PurePosixPath(header).parts[0]).is_dir():
                        errors.append(f"{file}:{number}: includes {header}, which is no file of the tree")
                    continue
                owner = owners.get(target_file)
                if owner is None:
                    errors.append(f"{file}:{number}: includes {header}, which no target lists")
                elif owner not in allowed:
                    errors.append(f"{file}:{number}: includes {header} of {owner}, which {name} does not link; "
                                  f"{name} may include only {', '.join(sorted(allowed))}")
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--complete", action="store_true")
    parser.add_argument("target_files", type=pathlib.Path)
    arguments = parser.parse_args()
    root = arguments.root.resolve()
    errors = check(root, read_targets(arguments.target_files), arguments.complete)
    for error in errors:
        print(error)
    if errors:
        print(f"include check: {len(errors)} problem(s); the levels and how to add a file are in src/README.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
