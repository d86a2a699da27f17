#!/usr/bin/env python3
"""Checks that every folder uses only the folders below it.

  check_layers.py SOURCE_ROOT [--qt-include DIR] [--links FILE] [--elf BINARY:LIB,LIB ...]

Four checks, each optional but the first:
  * includes: every #include of a file in the tree resolves to a folder whose
    layer is not above the including file's layer, nor a folder of its own
    layer that it does not use (libraries and windows stand apart), nor
    another library's src/; EXCEPTIONS names the few includes allowed
    otherwise, and an exception that no include needs any more is a finding;
  * Qt headers (with --qt-include, Qt's include root): the layers below the
    widgets include only the Qt modules they may use;
  * links (with --links, written by CMake: "target|source dir|item;item"):
    no library below the widgets links, directly or through others, a library
    of an upper folder, of a folder of its layer it does not use, or a Qt
    module it may not use;
  * binaries (with --elf): the program's dynamic section needs none of the
    named libraries.
Prints every finding and exits with 1 when there is one.
"""

import argparse
import fnmatch
import os
import re
import subprocess
import sys

# Folders and their layers: (path prefix, layer); the longest matching prefix
# decides, and that prefix names the folder. A folder may include the folders
# of the layers below its own, its own files, and, in a layer whose folders
# stand apart, only the folders of its own layer that USES names.
LAYERS = [
    ("platform", 0),
    ("media", 1),
    ("lanscout", 1),
    ("tessline", 1),
    ("session", 1),
    ("store", 2),
    ("app/core", 3),
    ("device", 4),
    ("ui/framework", 5),
    ("app", 6),
    ("devicelist", 7),
    ("playback", 7),
    ("config", 7),
    ("live", 7),
    ("ui/main", 7),
    ("app/main.cpp", 8),
    ("app/TQ_ClientMain.cpp", 8),
    ("app/TQ_ClientMain.h", 8),
    ("watchdog", 9),
    ("tools", 9),
    ("tests", 9),
    ("bench", 9),
]

# Layers whose folders do not use each other, but for the uses named below.
APART_LAYERS = {1, 7}

# Within such a layer, the folders each one builds on. The windows stand in
# the order devicelist, playback, config, live, ui/main; each names the ones
# below it that it uses.
USES = {
    "session": {"tessline"},
    "playback": {"devicelist"},
    "config": {"playback"},  # the week grid of the plan-record dialog
    "live": {"devicelist", "playback", "config"},
    "ui/main": {"live", "playback"},
}

# The few includes that point the other way: pages that find another page
# through the main window, as the client's windows do by design. Each is
# (including file, included file, why); the including file may be a pattern
# ("*" for any text). An entry no include uses any more is a finding too, so
# the list only shrinks.
EXCEPTIONS = [
    ("live/TQ_RGBVideoPlayer*.cpp", "ui/main/MainWidget.h",
     "a live tile asks the main window for its live-view page, to clear its camera from the other tiles "
     "and stop their audio and talk"),
    ("playback/TQ_LocalPlanRecordDlg.cpp", "ui/main/MainWidget.h",
     "the plan-record dialog asks the main window for its live-view page"),
    ("playback/TQ_LocalPlanRecordDlg.cpp", "live/TQ_WatchVideoWnd.h",
     "the plan-record dialog stops plan recording on every live tile once it deleted a schedule"),
    # Tests beyond a library's own that look at its inner state.
    ("tests/device/p2p_quit_probe.cpp", "tessline/src/library_state.h",
     "the quit probe checks that no peer-to-peer session or call is left when the client ends"),
    ("tests/device/p2p_quit_probe.cpp", "tessline/src/session.h",
     "the quit probe checks that no peer-to-peer session or call is left when the client ends"),
    ("tests/device/registry_test.cpp", "tessline/src/library_state.h",
     "the registry test waits until a connect call is inside the peer-to-peer library"),
    ("tests/fuzz/lan_replies_fuzz.cpp", "lanscout/src/l_search.h", "fuzzes the LAN search's reply parsers"),
    ("tests/fuzz/lan_replies_fuzz.cpp", "lanscout/src/p2p_search.h", "fuzzes the LAN search's reply parsers"),
    ("tests/fuzz/lan_replies_fuzz.cpp", "lanscout/src/records.h", "fuzzes the LAN search's reply parsers"),
    ("tests/fuzz/lan_replies_fuzz.cpp", "lanscout/src/x_search.h", "fuzzes the LAN search's reply parsers"),
]

# Programs that stand apart from the client: their files include, and their
# targets link, only the folders named here (and Qt and the system).
STANDALONE = {
    "watchdog": {"watchdog", "platform"},
}


def standalone_of(rel_path):
    top = rel_path.replace(os.sep, "/").split("/")[0]
    return STANDALONE.get(top)


LAYER_NAMES = {
    0: "platform",
    1: "media/session/lanscout/tessline",
    2: "store",
    3: "client core (app/core)",
    4: "device",
    5: "ui/framework",
    6: "application manager (app)",
    7: "windows",
    8: "client entry",
    9: "programs, tests and benchmarks",
}

# Qt modules a layer may use; layers not listed may use any.
QT_ALLOWED = {
    0: set(),
    1: set(),
    2: {"QtCore"},
    3: {"QtCore"},
    4: {"QtCore", "QtGui", "QtMultimedia", "QtNetwork"},
}

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SKIP_DIRS = {".git", "node_modules"}


def folder_of(rel_path):
    """The (prefix, layer) of LAYERS a path lies in, or None."""
    rel_path = rel_path.replace(os.sep, "/")
    best = None
    for prefix, layer in LAYERS:
        if rel_path == prefix or rel_path.startswith(prefix + "/"):
            if best is None or len(prefix) > len(best[0]):
                best = (prefix, layer)
    return best


def layer_of(rel_path):
    found = folder_of(rel_path)
    return None if found is None else found[1]


def private_owner(rel_path):
    """The library whose private sources hold this path (the folder above its
    src/), or None for a public path."""
    parts = rel_path.split("/")
    if "src" not in parts[1:-1]:
        return None
    return "/".join(parts[:parts.index("src", 1)])


def may_include_private(includer, owner):
    # The library itself, and its own tests and benchmarks in the folders that mirror it.
    top = owner.split("/")[0]
    return any(includer.startswith(p + "/") for p in (owner, "tests/" + top, "bench/" + top))


def include_finding(includer, target):
    """Why includer may not include target, or None."""
    owner = private_owner(target)
    if owner is not None and not may_include_private(includer, owner):
        return f"includes {target}, which is private to {owner}"
    own, other = folder_of(includer), folder_of(target)
    if own is None or other is None or own[0] == other[0]:
        return None
    if other[1] > own[1]:
        return f"includes {target} ({LAYER_NAMES[other[1]]}) from below it ({LAYER_NAMES[own[1]]})"
    if other[1] == own[1] and own[1] in APART_LAYERS and other[0] not in USES.get(own[0], ()):
        return f"includes {target} ({other[0]}), which {own[0]} may not use"
    return None


def excepted(includer, target):
    """The entry of EXCEPTIONS that allows this include, or None."""
    for entry in EXCEPTIONS:
        if entry[1] == target and fnmatch.fnmatchcase(includer, entry[0]):
            return entry
    return None


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        # Build trees beside the sources hold generated and copied files.
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS and not d.startswith("build")]
        for name in filenames:
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/")


class Resolver:
    """Finds the file of the tree an include names, as the compiler would
    through the folders' include directories."""

    def __init__(self, root, files):
        self.root = root
        self.files = set(files)
        self.by_name = {}
        for f in files:
            self.by_name.setdefault(os.path.basename(f), []).append(f)

    def resolve(self, includer, name, quoted):
        if quoted:
            beside = os.path.normpath(os.path.join(os.path.dirname(includer), name)).replace(os.sep, "/")
            if beside in self.files:
                return beside
        if name in self.files:
            return name
        candidates = [f for f in self.by_name.get(os.path.basename(name), [])
                      if f.endswith("/" + name) and self.reachable(f, name)]
        if not candidates:
            return None
        parts = includer.split("/")
        # A test reaches first into the folder it mirrors.
        tops = [parts[0]] + ([parts[1]] if parts[0] in ("tests", "bench") and len(parts) > 2 else [])
        for top in tops:
            own = [c for c in candidates if c.split("/")[0] == top]
            if own:
                return own[0]
        return min(candidates, key=lambda c: (layer_of(c) if layer_of(c) is not None else 99, c))

    @staticmethod
    def reachable(path, name):
        # Public headers sit under include/<library>/ and are named with that
        # folder: no folder below an include/ is an include folder itself.
        folder = path[:-len(name)].rstrip("/").split("/")
        return "include" not in folder[:-1]


class QtModules:
    def __init__(self, include_root):
        self.module_of = {}
        if not include_root or not os.path.isdir(include_root):
            return
        for module in sorted(os.listdir(include_root)):
            path = os.path.join(include_root, module)
            if module.startswith("Qt") and os.path.isdir(path):
                for header in os.listdir(path):
                    self.module_of.setdefault(header, module)
        self.modules = {m for m in self.module_of.values()}

    def module(self, name):
        head = name.split("/")[0]
        if "/" in name and head in getattr(self, "modules", ()):
            return head
        return self.module_of.get(name)


def check_includes(root, qt, findings):
    files = sorted(source_files(root))
    resolver = Resolver(root, files)
    count = 0
    used = set()
    for rel in files:
        own = layer_of(rel)
        if own is None:
            continue
        try:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except OSError as e:
            findings.append(f"{rel}: cannot read ({e})")
            continue
        for number, line in enumerate(lines, 1):
            m = INCLUDE_RE.match(line)
            if not m:
                continue
            count += 1
            quoted, name = m.group(1) == '"', m.group(2)
            target = resolver.resolve(rel, name, quoted)
            if target is not None:
                allowed = standalone_of(rel)
                if allowed is not None and target.split("/")[0] not in allowed:
                    findings.append(f"{rel}:{number}: includes {target}, outside what {rel.split('/')[0]} may use")
                why = include_finding(rel, target)
                if why is not None:
                    entry = excepted(rel, target)
                    if entry is not None:
                        used.add(entry)
                    else:
                        findings.append(f"{rel}:{number}: {why}")
                continue
            module = qt.module(name) if qt else None
            if module and own in QT_ALLOWED and module not in QT_ALLOWED[own]:
                findings.append(f"{rel}:{number}: includes <{name}> of {module}, which {LAYER_NAMES[own]} may not use")
    for entry in EXCEPTIONS:
        pattern, target = entry[0], entry[1]
        if entry not in used and any(fnmatch.fnmatchcase(f, pattern) for f in files):
            findings.append(f"{pattern}: no longer includes {target}; remove it from the exceptions")
    return len(files), count


def check_tables(findings):
    """The tables above agree with themselves: uses stay in a layer whose
    folders stand apart, and point down the order of the windows."""
    layers = dict(LAYERS)
    for folder, uses in USES.items():
        for used in uses:
            if layers.get(folder) not in APART_LAYERS or layers.get(used) != layers.get(folder):
                findings.append(f"USES: {folder} -> {used} is not a use within one layer that stands apart")
    order = [p for p, layer in LAYERS if layer == 7]
    for folder, uses in USES.items():
        if folder in order:
            for used in uses:
                if used in order and order.index(used) > order.index(folder):
                    findings.append(f"USES: {folder} uses {used}, which stands above it")


def read_links(path):
    graph = {}
    where = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, source_dir, items = line.split("|", 2)
            graph[name] = [i for i in items.split(";") if i]
            if source_dir:
                where[name] = source_dir
    return graph, where


def closure(graph, start):
    seen, todo = set(), list(graph.get(start, []))
    while todo:
        item = todo.pop()
        if item in seen:
            continue
        seen.add(item)
        todo.extend(graph.get(item, []))
    return seen


def check_links(root, path, findings):
    graph, where = read_links(path)
    real_root = os.path.realpath(root)
    layers = {}
    folders = {}
    units = {}
    for name, source_dir in where.items():
        rel = os.path.relpath(os.path.realpath(source_dir), real_root)
        if not rel.startswith(".."):
            layers[name] = layer_of(rel)
            folders[name] = rel.replace(os.sep, "/").split("/")[0]
            unit = folder_of(rel.replace(os.sep, "/"))
            units[name] = unit[0] if unit else None
    checked = 0
    for name in sorted(folders):
        allowed = standalone_of(folders[name])
        if allowed is None:
            continue
        checked += 1
        for item in sorted(closure(graph, name)):
            if item in folders and folders[item] not in allowed:
                findings.append(f"{name} ({folders[name]}) links {item} ({folders[item]})")
    for name in sorted(layers):
        own = layers[name]
        if own is None or own >= 5:
            continue
        checked += 1
        for item in sorted(closure(graph, name)):
            other = layers.get(item)
            if other is not None and other > own:
                findings.append(f"library {name} ({LAYER_NAMES[own]}) links {item} ({LAYER_NAMES[other]})")
            elif (other == own and own in APART_LAYERS and units[item] != units[name]
                  and units[item] not in USES.get(units[name], ())):
                findings.append(f"library {name} ({units[name]}) links {item} ({units[item]}), which it may not use")
            m = re.match(r"Qt5::(\w+)$", item)
            if m and own in QT_ALLOWED and "Qt" + m.group(1) not in QT_ALLOWED[own]:
                findings.append(f"library {name} ({LAYER_NAMES[own]}) links {item}")
    return checked


def check_elf(spec, findings):
    binary, _, libs = spec.rpartition(":")
    forbidden = [l for l in libs.split(",") if l]
    try:
        out = subprocess.run(["readelf", "-d", binary], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        findings.append(f"{binary}: cannot read its dynamic section ({e})")
        return
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)
    for lib in forbidden:
        for n in needed:
            if n.startswith(lib + ".") or n == lib:
                findings.append(f"{os.path.basename(binary)} needs {n}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root")
    parser.add_argument("--qt-include")
    parser.add_argument("--links")
    parser.add_argument("--elf", action="append", default=[])
    args = parser.parse_args()

    findings = []
    check_tables(findings)
    qt = QtModules(args.qt_include) if args.qt_include else None
    files, includes = check_includes(args.root, qt, findings)
    libraries = check_links(args.root, args.links, findings) if args.links else 0
    for spec in args.elf:
        check_elf(spec, findings)

    for f in findings:
        print(f)
    print(f"layering: {files} files, {includes} includes, {libraries} libraries, {len(args.elf)} programs checked; "
          f"{len(findings)} finding(s)")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
