#!/usr/bin/env python3
"""Holds every #include of the project's code to the libraries its target links.

The build writes, for each library and program, its folder, its level, the
files it lists, the project libraries it links and the system headers it may
include (cmake/pm_targets.cmake, into target_files.txt of the build tree). A
file may include headers of its own target and of the libraries that target
links, directly or through another; a header belongs to the target that lists
it. An include of any other header of the tree, or of a header that no target
lists, is an error, so an include against the levels of src/README.md fails
here even though every library shares the include root src/. Of the headers
outside the tree a file may include the standard C and C++ libraries and the
POSIX and Linux interfaces, and otherwise only what its target names in
SYSTEM_HEADERS (SDL in the window host, libpng where PNG files are read and
written).

The table of src/README.md must agree with the declarations: a row for each
library of src/, with its level, folder, DEPENDS and SYSTEM_HEADERS. A row
of a library this configuration does not build is held only to its folder.

With --complete, every .cpp and .h under src/ and every test and benchmark
program under tests/ and bench/ must be in some target's list, so a new file
cannot be left out of the build unnoticed. Without it (a configuration that leaves targets out) an
include of a header that no target lists is let pass, as it may belong to a
target left out.

Usage: check-includes.py [--root DIR] [--complete] [--stamp FILE] TARGET_FILES
Exit status 0 when every include keeps to the rules, 1 otherwise; with
--stamp, FILE is written when they do (the build's record that it ran).
"""

import argparse
import dataclasses
import fnmatch
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".cpp", ".h"}

# The headers every file may include: the C++ standard library, the C
# library in both spellings, and the POSIX and Linux interfaces the program
# runs on. Any other header outside the tree is a library's business and must
# be named in its target's SYSTEM_HEADERS.
STANDARD_HEADERS = set("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution expected filesystem format forward_list
    fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
    limits list locale map memory memory_resource mutex new numbers numeric optional ostream print
    queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
    sstream stack stacktrace stdexcept stop_token streambuf string string_view syncstream
    system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
    valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
    assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
    stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
    aio.h arpa/inet.h dirent.h dlfcn.h fcntl.h fnmatch.h glob.h grp.h iconv.h langinfo.h libgen.h
    netdb.h poll.h pthread.h pwd.h regex.h sched.h semaphore.h spawn.h strings.h syslog.h
    termios.h unistd.h utime.h wordexp.h
""".split())
STANDARD_HEADER_FOLDERS = ("sys/", "linux/", "asm/", "netinet/", "net/")


def standard_header(header):
    return header in STANDARD_HEADERS or header.startswith(STANDARD_HEADER_FOLDERS)


@dataclasses.dataclass
class Target:
    kind: str
    folder: str = ""
    level: int | None = None
    depends: list = dataclasses.field(default_factory=list)
    system_headers: list = dataclasses.field(default_factory=list)
    files: list = dataclasses.field(default_factory=list)


def read_targets(path):
    """Returns {target: Target} from target_files.txt."""
    targets = {}
    current = None
    for number, line in enumerate(path.read_text().splitlines(), 1):
        words = line.split()
        if not words:
            continue
        keyword, values = words[0], words[1:]
        target = targets.get(current)
        if keyword in ("library", "program") and len(values) == 1:
            current = values[0]
            targets[current] = Target(keyword)
        elif keyword == "folder" and target and len(values) == 1:
            target.folder = values[0]
        elif keyword == "level" and target and len(values) == 1 and values[0].isdigit():
            target.level = int(values[0])
        elif keyword == "depends" and target:
            target.depends.extend(values)
        elif keyword == "system_headers" and target:
            target.system_headers.extend(values)
        elif keyword == "file" and target and len(values) == 1:
            target.files.append(values[0])
        else:
            raise SystemExit(f"{path}:{number}: cannot read '{line}'")
    return targets


def reachable(targets, name):
    """The project libraries `name` links, directly or through another."""
    seen = set()
    pending = list(targets[name].depends)
    while pending:
        library = pending.pop()
        if library in seen or library not in targets:
            continue
        seen.add(library)
        pending.extend(targets[library].depends)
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


TABLE_HEADER = ("level", "folder", "library", "depends", "system headers")
BACKTICKED = re.compile(r"`([^`]+)`")


def read_table(readme):
    """The rows of the table of levels: [(line number, level, folder, library,
    {depends}, {system headers})], or an error when there is no such table."""
    rows = []
    in_table = False
    for number, line in enumerate(readme.read_text().splitlines(), 1):
        if not line.startswith("|"):
            in_table = False
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if tuple(cell.lower() for cell in cells) == TABLE_HEADER:
            in_table = True
            continue
        if not in_table or set(line) <= set("|-: "):
            continue
        if len(cells) != len(TABLE_HEADER) or not cells[0].isdigit():
            rows.append((number, None, None, None, None, None))
            continue
        folders = BACKTICKED.findall(cells[1])
        libraries = BACKTICKED.findall(cells[2])
        rows.append((number, int(cells[0]), folders[0] if len(folders) == 1 else None,
                     libraries[0] if len(libraries) == 1 else None,
                     set(BACKTICKED.findall(cells[3])), set(BACKTICKED.findall(cells[4]))))
    return rows


def check_table(root, targets, complete):
    """The table of src/README.md against the libraries of src/ as declared."""
    readme = root / "src" / "README.md"
    where = "src/README.md"
    libraries = {name: target for name, target in targets.items()
                 if target.kind == "library" and target.folder.startswith("src/")}
    rows = read_table(readme) if readme.is_file() else []
    if not rows:
        return [f"{where}: no table of levels (| {' | '.join(TABLE_HEADER)} |)"]
    errors = []
    seen = set()
    row_libraries = {row[3] for row in rows}
    for number, level, folder, library, depends, headers in rows:
        if library is None or folder is None:
            errors.append(f"{where}:{number}: a row of the table of levels is a level, a `folder/`, one `library`, "
                          "its `DEPENDS` and its `SYSTEM_HEADERS`")
            continue
        seen.add(library)
        target = libraries.get(library)
        if target is None:
            # A library this configuration leaves out (the window host
            # without PM_BUILD_WINDOW, a host only another toolchain builds)
            # keeps its row, but its folder must be there.
            if library in targets:
                errors.append(f"{where}:{number}: {library} is no library of src/")
            elif not (root / "src" / folder).is_dir():
                errors.append(f"{where}:{number}: {library} is in {folder}, which is no folder of src/")
            continue
        declared = f"{target.folder}/CMakeLists.txt"
        if level != target.level:
            errors.append(f"{where}:{number}: {library} is at level {level} here, "
                          f"at level {target.level} in {declared}")
        if "src/" + folder.rstrip("/") != target.folder:
            errors.append(f"{where}:{number}: {library} is in {folder} here, in {declared}")
        # A library of the row that this configuration leaves out is not in
        # the DEPENDS it built with.
        listed = {name for name in depends if name in targets}
        for name in sorted(depends - listed - row_libraries):
            errors.append(f"{where}:{number}: {library} depends on {name}, which is no library")
        if listed != set(target.depends):
            errors.append(f"{where}:{number}: {library} depends on {', '.join(sorted(depends)) or 'nothing'} "
                          f"here, on {', '.join(sorted(target.depends)) or 'nothing'} in {declared}")
        # A configuration may build a library with fewer (another
        # implementation of a service); the table names them all.
        declared_headers = set(target.system_headers)
        agrees = headers == declared_headers if complete else declared_headers <= headers
        if not agrees:
            errors.append(f"{where}:{number}: {library} may include {', '.join(sorted(headers)) or 'no'} "
                          f"system headers here, {', '.join(sorted(target.system_headers)) or 'none'} "
                          f"in {declared}")
    for name in sorted(set(libraries) - seen):
        errors.append(f"{where}: {name} ({libraries[name].folder}/CMakeLists.txt) has no row in the table of levels")
    return errors


def check(root, targets, complete):
    errors = []
    owners = {}
    for name, target in targets.items():
        for file in target.files:
            if file in owners and owners[file] != name:
                errors.append(f"{file}: listed by both {owners[file]} and {name}")
            owners.setdefault(file, name)

    if complete:
        for file in unlisted_files(root, owners):
            folder = pathlib.PurePosixPath(file).parent
            errors.append(f"{file}: in no target's list; add it to the list in {folder}/CMakeLists.txt "
                          "(or the nearest CMakeLists.txt above it)")

    errors += check_table(root, targets, complete)

    for name, target in sorted(targets.items()):
        allowed = {name} | reachable(targets, name)
        for file in target.files:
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
                    # A header under a folder of src/ is a misspelt or
                    # removed project header; any other is the system's.
                    if (root / "src" / pathlib.PurePosixPath(header).parts[0]).is_dir():
                        errors.append(f"{file}:{number}: includes {header}, which is no file of the tree")
                    elif not standard_header(header) and not any(
                            fnmatch.fnmatchcase(header, pattern) for pattern in target.system_headers):
                        errors.append(f"{file}:{number}: includes <{header}>, a system header {name} does not "
                                      f"name in its SYSTEM_HEADERS ({target.folder}/CMakeLists.txt)")
                    continue
                owner = owners.get(target_file)
                if owner is None:
                    if complete:
                        errors.append(f"{file}:{number}: includes {header}, which no target lists")
                elif owner not in allowed:
                    errors.append(f"{file}:{number}: includes {header} of {owner}, which {name} does not link; "
                                  f"{name} may include only {', '.join(sorted(allowed))}")
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--complete", action="store_true")
    parser.add_argument("--stamp", type=pathlib.Path)
    parser.add_argument("target_files", type=pathlib.Path)
    arguments = parser.parse_args()
    root = arguments.root.resolve()
    errors = check(root, read_targets(arguments.target_files), arguments.complete)
    for error in errors:
        print(error)
    if errors:
        print(f"include check: {len(errors)} problem(s); the levels and how to add a file are in src/README.md")
        return 1
    if arguments.stamp:
        arguments.stamp.write_text("")
    return 0


if __name__ == "__main__":
    sys.exit(main())
