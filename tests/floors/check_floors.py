#!/usr/bin/env python3
"""Checks that every include, QML import and qrc:/ path below qt/ stays on its floor.

usage: check_floors.py QT_ROOT FOLDERS_JSON [--expect-faults FILE]

The floors, from the ground up, are FLOORS below. A file may include or
import from its own folder, and from another folder only where that folder is
on the same floor or one below and a target of the including folder links a
target of it (directly or through others): a module includes another module
only where its CMake target links it. Read are `#include "…"`, `#include <…>`
where the name is found below qt/ (or among the generated headers); in QML
documents and scripts `import <uri>` and `.import <uri>` of the project's
QML modules, and `import "…"` and `.import "…"` of folders and files; and in
every file a `qrc:/` path into one of the project's QML modules (a Loader's
source, an icon). The links, and each QML module's URI and qrc:/ path, come
from FOLDERS_JSON, which the build writes (tests/floors/CMakeLists.txt); a
target that links a folder on a higher floor is a fault too, and so are
folders of one floor that include, import, load or link each other in a
circle of any length. CROSSINGS names the few places where the panel's
design crosses those rules; an entry that nothing uses any more is a fault.
Prints one line a fault, naming the file, the line and both floors, and
fails when there is any.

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
    ("core", ["src/core", "src/signals"]),
    ("py", ["src/py", "src/richtext"]),
    ("modules", ["tavrik/*"]),
    ("host", ["host"]),
    ("pages", ["main"]),
    ("app", ["app"]),
    ("program", ["src"]),
]

# Files that cross the rules by design: (file, folder it reaches) and why.
# A crossing needs no link and makes no circle.
CROSSINGS = {
    ("tavrik/base/table/MyTableUrgencyDelegate.qml", "tavrik/shell"):
        "the urgency cell of the kit's table reads Shell's list of updates",
    ("tavrik/simulator/SimulatorOptionsWindow.qml", "tavrik/sensor"):
        "the simulator window drives Sensor, whose backend writes Simulator",
    ("tavrik/gui/gui.cpp", "tavrik/base"):
        "Gui's toasts show icons of the kit, which itself links Gui",
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".h.in")
QML_SUFFIXES = (".qml", ".js", ".mjs")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
IMPORT_URI = re.compile(r'^\s*(\.?import)\s+([A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*)')
IMPORT_PATH = re.compile(r'^\s*(\.?import)\s+"([^"]+)"')
QRC = re.compile(r'qrc:(/[^"\'\s)]*)')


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


def circles(edges):
    """One circle through each group of nodes that reach each other along
    edges ((from, to) pairs): the shortest from the group's first node, in
    the order of its steps."""
    following = {}
    for first, second in edges:
        following.setdefault(first, set()).add(second)

    def reachable(start):
        seen = {start}
        todo = [start]
        while todo:
            for node in following.get(todo.pop(), ()):
                if node not in seen:
                    seen.add(node)
                    todo.append(node)
        return seen

    reach = {node: reachable(node) for node in following}
    found = []
    grouped = set()
    for start in sorted(following):
        if start in grouped:
            continue
        group = {node for node in reach[start] if start in reach.get(node, ())}
        if len(group) < 2:
            continue
        grouped |= group
        # Breadth first from start back to it, inside the group.
        before = {start: None}
        todo = [start]
        end = None
        while todo and end is None:
            node = todo.pop(0)
            for nxt in sorted(following[node] & group):
                if nxt == start:
                    end = node
                    break
                if nxt not in before:
                    before[nxt] = node
                    todo.append(nxt)
        circle = []
        while end is not None:
            circle.append(end)
            end = before[end]
        found.append(circle[::-1])
    return found


class Tree:
    def __init__(self, qt_root, graph):
        self.qt_root = os.path.realpath(qt_root)
        self.shown_root = os.path.dirname(self.qt_root)
        self.graph = graph
        # Generated include folders and the folder whose targets make them.
        self.generated = [(os.path.realpath(path), folder)
                          for folder, row in graph.items() for path in row.get("generated", [])]
        # QML modules: the folder of each URI, and of each module's path under
        # qrc:/, the longest first.
        self.modules = {uri: folder for folder, row in graph.items() for uri in row.get("modules", {})}
        self.qrc_paths = sorted(((path, folder) for folder, row in graph.items()
                                 for path in row.get("modules", {}).values()),
                                key=lambda entry: -len(entry[0]))
        # The first part of the project's URIs and qrc:/ paths (tavrik, main):
        # what starts with one of them and is no module is a fault.
        self.module_roots = ({uri.split(".")[0] for uri in self.modules}
                             | {path.strip("/").split("/")[0] for path, _ in self.qrc_paths})

    def shown(self, path):
        if path.startswith(self.qt_root + os.sep):
            return os.path.relpath(path, self.shown_root)
        return path

    def owner(self, path):
        """The folder of targets a file belongs to, or None."""
        return self.folder_owner(os.path.dirname(path))

    def folder_owner(self, directory):
        """The folder of targets a folder belongs to, or None."""
        for root, folder in self.generated:
            if (directory + os.sep).startswith(root + os.sep):
                return folder
        if not (directory + os.sep).startswith(self.qt_root + os.sep):
            return None
        relative = os.path.relpath(directory, self.qt_root)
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

    def is_project_module(self, name, separator):
        """Whether a URI or qrc:/ path names one of the project's modules or none."""
        return name.lstrip("/").split(separator)[0] in self.module_roots

    def qrc_folder(self, path):
        """The folder of the QML module a qrc:/ path lies in, or None."""
        for prefix, folder in self.qrc_paths:
            if (path + "/").startswith(prefix):
                return folder
        return None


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
    # The first include, import, load or link from one folder into another of its floor.
    sideways = {}
    for folder in sorted(graph):
        for linked in graph[folder].get("links", []):
            if linked in graph and floor_of(linked) == floor_of(folder):
                sideways.setdefault((folder, linked), f"qt/{folder}/CMakeLists.txt links it")
    crossings_used = set()

    def reached(path, where, includer, included, what):
        if included == includer:
            return
        if floor_of(included) > floor_of(includer):
            faults.append(f"{where}: floor {floor_name(includer)} {what} from floor {floor_name(included)} above it")
            return
        crossing = (os.path.relpath(path, tree.qt_root), included)
        if crossing in CROSSINGS:
            crossings_used.add(crossing)
            return
        if included not in closures[includer]:
            faults.append(f"{where}: floor {floor_name(includer)} {what} from floor {floor_name(included)}, "
                          f"which its targets do not link")
        if floor_of(included) == floor_of(includer):
            sideways.setdefault((includer, included), where)

    files = 0
    includes = 0

    def lines(suffixes):
        """Each line of the files with these suffixes: the file, the folder of
        targets it belongs to, its line number and the line."""
        nonlocal files
        for path in sorted(set(tree.files(suffixes))):
            owner = tree.owner(path)
            files += 1
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    yield path, owner, number, line

    def reach(path, owner, where, folder, what, unknown):
        """One include, import or load from path into folder (None: unknown)."""
        nonlocal includes
        includes += 1
        if owner is None:
            faults.append(f"{where}: no CMake target builds the folder of {tree.shown(path)}")
        elif folder is None:
            faults.append(f"{where}: {unknown}")
        else:
            reached(path, where, owner, folder, what)

    def qrc_loads(path, owner, number, line):
        for qrc_path in QRC.findall(line):
            if tree.is_project_module(qrc_path, "/"):
                reach(path, owner, f"{tree.shown(path)}:{number}: qrc:{qrc_path}", tree.qrc_folder(qrc_path),
                      "loads", "no QML module of qt/ lies there")

    for path, includer, number, line in lines(SOURCE_SUFFIXES):
        qrc_loads(path, includer, number, line)
        match = INCLUDE.match(line)
        if not match:
            continue
        quoted = match.group(1) is not None
        name = match.group(1) if quoted else match.group(2)
        target = tree.resolve(path, name, quoted)
        if target is None and not quoted:
            continue  # a system or library header
        shown_name = f'"{name}"' if quoted else f"<{name}>"
        where = f"{tree.shown(path)}:{number}: #include {shown_name}"
        if target is None:
            reach(path, includer, where, None, "includes", "found neither below qt/ nor among the generated headers")
            continue
        included = tree.owner(target)
        reach(path, includer, where, included, "includes", f"{tree.shown(target)} belongs to no folder of targets")

    for path, importer, number, line in lines(QML_SUFFIXES):
        qrc_loads(path, importer, number, line)
        match = IMPORT_PATH.match(line)
        if match:
            keyword, name = match.groups()
            where = f'{tree.shown(path)}:{number}: {keyword} "{name}"'
            if name.startswith("qrc:"):
                if tree.is_project_module(name[4:], "/"):
                    reach(path, importer, where, tree.qrc_folder(name[4:]), "imports",
                          "no QML module of qt/ lies there")
                continue
            if re.match(r"^[a-z]+:", name):
                continue  # another scheme: nothing of qt/
            target = os.path.realpath(os.path.join(os.path.dirname(path), name))
            if not os.path.exists(target):
                reach(path, importer, where, None, "imports", "found nowhere")
                continue
            imported = tree.folder_owner(target) if os.path.isdir(target) else tree.owner(target)
            reach(path, importer, where, imported, "imports", f"{tree.shown(target)} belongs to no folder of targets")
            continue
        match = IMPORT_URI.match(line)
        if match and (match.group(2) in tree.modules or tree.is_project_module(match.group(2), ".")):
            keyword, uri = match.groups()
            reach(path, importer, f"{tree.shown(path)}:{number}: {keyword} {uri}", tree.modules.get(uri), "imports",
                  "no folder of targets below qt/ is that module")

    for document, folder in sorted(set(CROSSINGS) - crossings_used):
        faults.append(f"CROSSINGS: qt/{document} reaches qt/{folder} no more; drop its entry")

    for circle in circles(sideways):
        shown = [f"qt/{folder}" for folder in circle]
        steps = "; ".join(sideways[(circle[at], circle[(at + 1) % len(circle)])] for at in range(len(circle)))
        faults.append(f"{', '.join(shown[:-1])} and {shown[-1]}: folders of floor {FLOORS[floor_of(circle[0])][0]} "
                      f"reach each other in a circle ({steps})")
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
