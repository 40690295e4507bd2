#!/usr/bin/env python3
"""Checks that every include and QML import below qt/ stays on its floor.

usage: check_floors.py QT_ROOT FOLDERS_JSON [--expect-faults FILE]

The floors, from the ground up, are FLOORS below. A file may include or
import from its own folder, and from another folder only where that folder is
on the same floor or one below and a target of the including folder links a
target of it (directly or through others): a module includes another module
only where its CMake target links it. Read are `#include "…"`, `#include <…>`
where the name is found below qt/ (or among the generated headers), and in
QML documents and scripts `import tavrik.<module>` and `.import
tavrik.<module>`. The links come from FOLDERS_JSON, which the build writes
(tests/floors/CMakeLists.txt); a target that links a folder on a higher
floor is a fault too, and so are two folders of one floor that include,
import or link each other. CROSSINGS names the few imports the panel's
design makes across those rules. Prints one line a fault, naming the file,
the include and both floors, and fails when there is any.

With --expect-faults the fault lines must be exactly those of FILE (paths
relative to QT_ROOT's parent), which tests the check itself.
"""

import fnmatch
import json
import os
import re
import sys

# Folders below qt/, by floor from the ground up.
FLOORS = [
    ("core", ["src/core"]),
    ("py", ["src/py", "src/richtext"]),
    ("modules", ["tavrik/*"]),
    ("host", ["host"]),
    ("pages", ["main"]),
    ("app", ["app"]),
    ("program", ["src"]),
]

# Imports that cross the rules by design: (importing document, imported
# folder) and why. A crossing needs no link and makes no circle.
CROSSINGS = {
    ("tavrik/base/table/MyTableUrgencyDelegate.qml", "tavrik/shell"):
        "the urgency cell of the kit's table reads Shell's list of updates",
    ("tavrik/simulator/SimulatorOptionsWindow.qml", "tavrik/sensor"):
        "the simulator window drives Sensor, whose backend writes Simulator",
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".h.in")
QML_SUFFIXES = (".qml", ".js", ".mjs")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
IMPORT = re.compile(r'^\s*\.?import\s+(tavrik\.[A-Za-z0-9_]+)\b')


def floor_of(folder):
    for index, (_, patterns) in enumerate(FLOORS):
        if any(fnmatch.fnmatchcase(folder, pattern) for pattern in patterns):
            return index
    return None


def floor_name(folder):
    return f"{FLOORS[floor_of(folder)][0]} ({folder})"


def linked_closure(graph, folder):
    seen = set()
    todo = [folder]
    while todo:
        for linked in graph.get(todo.pop(), {}).get("links", []):
            if linked not in seen:
                seen.add(linked)
                todo.append(linked)
    return seen


class Tree:
    def __init__(self, qt_root, graph):
        self.qt_root = os.path.realpath(qt_root)
        self.shown_root = os.path.dirname(self.qt_root)
        self.graph = graph
        # Generated include folders and the folder whose targets make them.
        self.generated = [(os.path.realpath(path), folder)
                          for folder, row in graph.items() for path in row.get("generated", [])]

    def shown(self, path):
        if path.startswith(self.qt_root + os.sep):
            return os.path.relpath(path, self.shown_root)
        return path

    def owner(self, path):
        """The folder of targets a file belongs to, or None."""
        for root, folder in self.generated:
            if path.startswith(root + os.sep):
                return folder
        if not path.startswith(self.qt_root + os.sep):
            return None
        relative = os.path.relpath(os.path.dirname(path), self.qt_root)
        while True:
            if relative in self.graph:
                return relative
            if relative in ("", "."):
                return "." if "." in self.graph else None
            relative = os.path.dirname(relative)

    def resolve(self, includer, name, quoted=True):
        roots = [os.path.dirname(includer)] if quoted else []
        roots += [os.path.join(self.qt_root, "src"), self.qt_root]
        roots += [root for root, _ in self.generated]
        for root in roots:
            candidate = os.path.join(root, name)
            if os.path.isfile(candidate):
                return os.path.realpath(candidate)
        return None

    def files(self, suffixes):
        for top in [self.qt_root] + [root for root, _ in self.generated]:
            for directory, _, names in os.walk(top):
                for name in sorted(names):
                    if name.endswith(suffixes):
                        yield os.path.join(directory, name)

    def module_folder(self, uri):
        """The folder of a QML module's URI (tavrik.base: tavrik/base), or None."""
        folder = uri.replace(".", "/")
        return folder if folder in self.graph else None


def check(qt_root, graph):
    tree = Tree(qt_root, graph)
    faults = []
    for folder in sorted(graph):
        if floor_of(folder) is None:
            faults.append(f"qt/{folder}: a folder of targets on no floor; give it one in {__file__}'s FLOORS")
    if faults:
        return faults, 0, 0

    for folder in sorted(graph):
        for linked in graph[folder].get("links", []):
            if linked in graph and floor_of(linked) > floor_of(folder):
                faults.append(f"qt/{folder}/CMakeLists.txt: floor {floor_name(folder)} links "
                              f"floor {floor_name(linked)} above it")

    closures = {folder: linked_closure(graph, folder) for folder in graph}
    # The first include, import or link from one folder into another of its floor.
    sideways = {}
    for folder in sorted(graph):
        for linked in graph[folder].get("links", []):
            if linked in graph and floor_of(linked) == floor_of(folder):
                sideways.setdefault((folder, linked), f"qt/{folder}/CMakeLists.txt links it")

    def reached(path, where, includer, included, what):
        if included == includer:
            return
        if floor_of(included) > floor_of(includer):
            faults.append(f"{where}: floor {floor_name(includer)} {what} from floor {floor_name(included)} above it")
            return
        if (os.path.relpath(path, tree.qt_root), included) in CROSSINGS:
            return
        if included not in closures[includer]:
            faults.append(f"{where}: floor {floor_name(includer)} {what} from floor {floor_name(included)}, "
                          f"which its targets do not link")
        if floor_of(included) == floor_of(includer):
            sideways.setdefault((includer, included), where)

    files = 0

    def matches(suffixes, pattern):
        """Each line of the files with these suffixes that matches: the file,
        the folder of targets it belongs to, its line number and the match."""
        nonlocal files
        for path in sorted(set(tree.files(suffixes))):
            owner = tree.owner(path)
            files += 1
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = pattern.match(line)
                    if match:
                        yield path, owner, number, match

    includes = 0
    for path, includer, number, match in matches(SOURCE_SUFFIXES, INCLUDE):
        quoted = match.group(1) is not None
        name = match.group(1) if quoted else match.group(2)
        target = tree.resolve(path, name, quoted)
        if target is None and not quoted:
            continue  # a system or library header
        includes += 1
        shown_name = f'"{name}"' if quoted else f"<{name}>"
        where = f"{tree.shown(path)}:{number}: #include {shown_name}"
        if includer is None:
            faults.append(f"{where}: no CMake target builds the folder of {tree.shown(path)}")
            continue
        if target is None:
            faults.append(f"{where}: found neither below qt/ nor among the generated headers")
            continue
        included = tree.owner(target)
        if included is None:
            faults.append(f"{where}: {tree.shown(target)} belongs to no folder of targets")
            continue
        reached(path, where, includer, included, "includes")

    for path, importer, number, match in matches(QML_SUFFIXES, IMPORT):
        includes += 1
        uri = match.group(1)
        where = f"{tree.shown(path)}:{number}: import {uri}"
        if importer is None:
            faults.append(f"{where}: no CMake target builds the folder of {tree.shown(path)}")
            continue
        imported = tree.module_folder(uri)
        if imported is None:
            faults.append(f"{where}: no folder of targets below qt/ is that module")
            continue
        reached(path, where, importer, imported, "imports")

    for (first, second), where in sorted(sideways.items()):
        if first < second and (second, first) in sideways:
            faults.append(f"qt/{first} and qt/{second}: two folders of floor {FLOORS[floor_of(first)][0]} "
                          f"reach each other ({where}; {sideways[(second, first)]})")
    return faults, files, includes


def main(argv):
    expect = None
    if "--expect-faults" in argv:
        at = argv.index("--expect-faults")
        expect = argv[at + 1]
        argv = argv[:at] + argv[at + 2:]
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    qt_root, graph_path = argv[1], argv[2]
    with open(graph_path, encoding="utf-8") as source:
        graph = json.load(source)
    faults, files, includes = check(qt_root, graph)
    for fault in faults:
        print(fault)
    print(f"{includes} includes and imports in {files} files, {len(faults)} faults")
    if expect is None:
        return 1 if faults else 0
    with open(expect, encoding="utf-8") as source:
        expected = [line.rstrip("\n") for line in source if line.strip() and not line.startswith("#")]
    if faults != expected:
        print("expected these faults:")
        for line in expected:
            print("  " + line)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
