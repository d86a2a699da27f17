#!/usr/bin/env python3
"""Checks that every folder uses only the folders below it.

  check_layers.py SOURCE_ROOT [--qt-include DIR] [--links FILE] [--elf BINARY:LIB,LIB ...]

Over the sources (the whole tree but .git and the build trees at its root,
build and build-*):
  * files: every file is a source (SOURCE_SUFFIXES) in a folder of LAYERS, or
    a file of another known kind (OTHER_SUFFIXES); a source in no such folder
    and a suffix of neither kind are findings;
  * includes: every #include of a file in the tree, and every header a form
    has uic include (its custom widgets' and its <include>s, counted for the
    source that includes the form's ui_*.h), resolves to a folder whose layer
    is not above the including file's layer, nor a folder of its own layer
    that it does not use (libraries and windows stand apart), nor another
    library's src/, nor a door of DOORS that is not meant for it; EXCEPTIONS
    names the few includes allowed otherwise, and an exception that no include
    needs any more is a finding;
  * Qt headers (Qt's include root from --qt-include, else from pkg-config or
    qmake): the layers below the widgets include only the Qt modules they may
    use, and no ui_*.h, which uic writes over Qt Widgets.
Over the build, which CTest passes:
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
import functools
import os
import posixpath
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
    ("live/video", 7),
    ("devicelist", 8),
    ("playback", 8),
    ("config", 8),
    ("live", 8),
    ("ui/main", 8),
    ("app/main.cpp", 9),
    ("app/TQ_ClientMain.cpp", 9),
    ("app/TQ_ClientMain.h", 9),
    ("watchdog", 10),
    ("tools", 10),
    ("tests", 10),
    ("bench", 10),
    ("cmake", 10),  # the precompiled headers' owner, which compiles nothing of its own
]

WIDGETS = 5  # the first layer that may use Qt Widgets
WINDOWS = 8

# Layers whose folders do not use each other, but for the uses named below.
APART_LAYERS = {1, WINDOWS}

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

# Folders of a library that only the named libraries include, besides the
# folder itself and the tests and benchmarks of those libraries: the
# peer-to-peer core's door for the session layer, which carries the core.
DOORS = {
    "tessline/internal": ("tessline", "session"),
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
    7: "video surfaces (live/video)",
    8: "windows",
    9: "client entry",
    10: "programs, tests, benchmarks and build helpers",
}

# Qt modules a layer may use; layers not listed may use any.
QT_ALLOWED = {
    0: set(),
    1: set(),
    2: {"QtCore"},
    3: {"QtCore"},
    4: {"QtCore", "QtGui", "QtMultimedia", "QtNetwork"},
}

# Files the compiler reads: each is checked in the folder it lies in.
SOURCE_SUFFIXES = {".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tpp", ".tcc", ".inc",
                   ".c", ".cc", ".cpp", ".cxx"}
# Files of other kinds; a suffix in neither set is a finding, so that no source
# passes unseen. Files without a suffix (fuzz corpora, scripts) are others too,
# and any file an include names is checked whatever its suffix.
OTHER_SUFFIXES = {".txt", ".md", ".cmake", ".in", ".json", ".sh", ".py", ".supp", ".clang-format",
                  ".gitignore", ".ui", ".ts", ".qrc", ".svg", ".css", ".png", ".xml", ".ini", ".conf",
                  ".map", ".mp4", ".swp"}
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# uic's header for a form, which AUTOUIC finds beside the source or in forms/.
UI_HEADER_RE = re.compile(r"(?:^|/)ui_(\w+)\.h$")
FORM_HEADER_RE = re.compile(r"<(header|include)(?:\s[^>]*)?>\s*([^<]+?)\s*</\1>")
FORM_FOLDER = "forms"


def left_out(name, is_dir):
    """Whether a name at the root is left out: the history and the build trees."""
    return name == ".git" or (is_dir and (name == "build" or name.startswith("build-")))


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


def library_of(rel_path):
    """The library a path belongs to: the folder above the first src/ or
    include/ below the top (tessline/wire for tessline/wire/src/wire.cpp), or
    None for a folder laid out otherwise."""
    parts = rel_path.split("/")
    for i in range(1, len(parts) - 1):
        if parts[i] in ("src", "include"):
            return "/".join(parts[:i])
    return None


def private_owner(rel_path):
    """The library whose private sources hold this path (the folder above its
    src/), or None for a public path."""
    parts = rel_path.split("/")
    if "src" not in parts[1:-1]:
        return None
    return "/".join(parts[:parts.index("src", 1)])


def mirrors(includer, library):
    """Whether includer is a test or benchmark of the folder the library lies in."""
    top = library.split("/")[0]
    return includer.startswith(("tests/" + top + "/", "bench/" + top + "/"))


def may_include_private(includer, owner):
    # The library itself (not a library inside its folder, as tessline/wire
    # under tessline), and its own tests and benchmarks in the folders that mirror it.
    return library_of(includer) == owner or mirrors(includer, owner)


def door_finding(includer, target):
    for door, users in DOORS.items():
        if target.startswith(door + "/"):
            lib = library_of(includer)
            if lib != door and lib not in users and not any(mirrors(includer, u) for u in users):
                return f"includes {target}, the door of {door} that only {' and '.join(users)} may use"
    return None


def include_finding(includer, target):
    """Why includer may not include target, or None."""
    owner = private_owner(target)
    if owner is not None and not may_include_private(includer, owner):
        return f"includes {target}, which is private to {owner}"
    why = door_finding(includer, target)
    if why is not None:
        return why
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


def tree_files(root):
    """Every file of the tree, and the names at the root that were left out."""
    files, skipped = [], []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == ".":
            skipped = sorted([d for d in dirnames if left_out(d, True)] + [f for f in filenames if left_out(f, False)])
            dirnames[:] = [d for d in dirnames if not left_out(d, True)]
            filenames = [f for f in filenames if not left_out(f, False)]
        for name in filenames:
            files.append(os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/"))
    return sorted(files), skipped


def suffix_of(rel_path):
    return os.path.splitext(os.path.basename(rel_path))[1]


def unknown_folder(rel_path):
    """The first folder on the path that is neither a folder of LAYERS nor
    lies above one (ptz for ptz/a/b.h, ui/widgets for ui/widgets/b.h)."""
    above = {"/".join(p.split("/")[:i]) for p, _ in LAYERS for i in range(1, p.count("/") + 1)}
    parts = rel_path.split("/")[:-1]
    for i in range(1, len(parts) + 1):
        folder = "/".join(parts[:i])
        if folder not in above:
            return folder
    return "/".join(parts) or "."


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
        if name.startswith("/"):
            return None
        if quoted:
            beside = posixpath.normpath(posixpath.join(posixpath.dirname(includer), name))
            if beside in self.files:
                return beside
        # "./live/X.h" and "playback/../live/X.h" name live/X.h; what climbs
        # above an include folder we do not know is looked for below it.
        name = posixpath.normpath(name)
        while name.startswith("../"):
            name = name[3:]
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

    def form(self, includer, name):
        """The form whose uic header the include names, or None."""
        m = UI_HEADER_RE.search(name)
        if not m:
            return None
        for folder in (posixpath.dirname(includer), FORM_FOLDER):
            form = posixpath.join(folder, m.group(1) + ".ui")
            if form in self.files:
                return form
        return None

    @staticmethod
    def reachable(path, name):
        # Public headers sit under include/<library>/ and are named with that
        # folder: no folder below an include/ is an include folder itself.
        folder = path[:-len(name)].rstrip("/").split("/")
        return "include" not in folder[:-1]


@functools.lru_cache(maxsize=None)
def find_qt_include():
    """Qt's include root, as Qt's pkg-config file or qmake give it."""
    for command in (["pkg-config", "--variable=includedir", "Qt5Core"], ["qmake", "-query", "QT_INSTALL_HEADERS"]):
        try:
            out = subprocess.run(command, check=True, capture_output=True, text=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            continue
        if out and os.path.isdir(os.path.join(out, "QtCore")):
            return out
    return None


@functools.lru_cache(maxsize=None)
def qt_modules(include_root):
    """Each Qt header's module, from the module folders of Qt's include root."""
    module_of = {}
    for module in sorted(os.listdir(include_root)):
        path = os.path.join(include_root, module)
        if module.startswith("Qt") and os.path.isdir(path):
            module_of[module] = module
            for header in os.listdir(path):
                module_of.setdefault(header, module)
    return module_of


class QtModules:
    def __init__(self, include_root):
        self.module_of = qt_modules(include_root)
        self.modules = set(self.module_of.values())

    def module(self, name):
        head = name.split("/")[0]
        if "/" in name and head in self.modules:
            return head
        return self.module_of.get(name)


def form_includes(path):
    """The headers uic includes for a form, with their lines: its custom
    widgets' and its own <include>s."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    return [(text.count("\n", 0, m.start()) + 1, m.group(2)) for m in FORM_HEADER_RE.finditer(text)]


def check_files(files, findings):
    """Sorts the tree's files into sources and others; the unknown ones are findings."""
    sources, others, unplaced = [], 0, {}
    for rel in files:
        suffix = suffix_of(rel)
        if suffix in SOURCE_SUFFIXES:
            sources.append(rel)
            if folder_of(rel) is None:
                unplaced.setdefault(unknown_folder(rel), rel)
        elif suffix in OTHER_SUFFIXES or suffix == "":
            others += 1
        else:
            findings.append(f"{rel}: its suffix {suffix} is neither a source's nor another known file's; "
                            f"add it to SOURCE_SUFFIXES or OTHER_SUFFIXES")
    for folder, example in sorted(unplaced.items()):
        findings.append(f"{folder}/: holds sources ({example}) but stands in no layer; add it to LAYERS")
    return sources, others


class IncludeCheck:
    def __init__(self, root, files, qt, findings):
        self.root = root
        self.resolver = Resolver(root, files)
        self.qt = qt
        self.findings = findings
        self.used = set()
        self.includes = 0
        self.form_includes = 0

    def judge(self, rel, target, where):
        allowed = standalone_of(rel)
        if allowed is not None and target.split("/")[0] not in allowed:
            self.findings.append(f"{where}: includes {target}, outside what {rel.split('/')[0]} may use")
        why = include_finding(rel, target)
        if why is not None:
            entry = excepted(rel, target)
            if entry is not None:
                self.used.add(entry)
            else:
                self.findings.append(f"{where}: {why}")

    def check_form(self, rel, number, form, own):
        where = f"{rel}:{number}"
        if own in QT_ALLOWED and "QtWidgets" not in QT_ALLOWED[own]:
            self.findings.append(f"{where}: includes the header uic writes for {form}, over QtWidgets, "
                                 f"which {LAYER_NAMES[own]} may not use")
        try:
            headers = form_includes(os.path.join(self.root, form))
        except OSError as e:
            self.findings.append(f"{form}: cannot read ({e})")
            return []
        reached = []
        for line, name in headers:
            self.form_includes += 1
            target = self.resolver.resolve(rel, name, False)
            if target is not None:
                self.judge(rel, target, f"{where}: through {form}:{line}")
                reached.append(target)
        return reached

    def check_file(self, rel):
        """Checks the includes of one file; gives the files of the tree they reach."""
        own = layer_of(rel)
        try:
            with open(os.path.join(self.root, rel), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except OSError as e:
            self.findings.append(f"{rel}: cannot read ({e})")
            return []
        reached = []
        for number, line in enumerate(lines, 1):
            m = INCLUDE_RE.match(line)
            if not m:
                continue
            self.includes += 1
            quoted, name = m.group(1) == '"', m.group(2).strip()
            target = self.resolver.resolve(rel, name, quoted)
            if target is not None:
                self.judge(rel, target, f"{rel}:{number}")
                reached.append(target)
                continue
            form = self.resolver.form(rel, name)
            if form is not None:
                reached.extend(self.check_form(rel, number, form, own))
                continue
            module = self.qt.module(name) if self.qt else None
            if module and own in QT_ALLOWED and module not in QT_ALLOWED[own]:
                self.findings.append(f"{rel}:{number}: includes <{name}> of {module}, "
                                     f"which {LAYER_NAMES[own]} may not use")
        return reached


def check_includes(root, files, sources, qt, findings):
    check = IncludeCheck(root, files, qt, findings)
    # Every source, and whatever else an include reaches (a header without
    # a source's suffix is compiled all the same).
    todo, seen = list(sources), set(sources)
    while todo:
        rel = todo.pop(0)
        for target in check.check_file(rel):
            if target not in seen:
                seen.add(target)
                todo.append(target)
    unplaced = sorted({unknown_folder(f) for f in seen - set(sources) if folder_of(f) is None})
    for folder in unplaced:
        findings.append(f"{folder}/: holds files that sources include but stands in no layer; add it to LAYERS")
    for entry in EXCEPTIONS:
        pattern, target = entry[0], entry[1]
        if entry not in check.used and any(fnmatch.fnmatchcase(f, pattern) for f in files):
            findings.append(f"{pattern}: no longer includes {target}; remove it from the exceptions")
    return len(seen), check.includes, check.form_includes


def check_tables(findings):
    """The tables above agree with themselves: uses stay in a layer whose
    folders stand apart, and point down the order of the windows."""
    layers = dict(LAYERS)
    for folder, uses in USES.items():
        for used in uses:
            if layers.get(folder) not in APART_LAYERS or layers.get(used) != layers.get(folder):
                findings.append(f"USES: {folder} -> {used} is not a use within one layer that stands apart")
    order = [p for p, layer in LAYERS if layer == WINDOWS]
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
        if own is None or own >= WIDGETS:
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
    parser.add_argument("--qt-include", help="Qt's include root (found through pkg-config or qmake if not given)")
    parser.add_argument("--links")
    parser.add_argument("--elf", action="append", default=[])
    args = parser.parse_args()

    findings = []
    check_tables(findings)
    qt_root = args.qt_include or find_qt_include()
    qt = None
    if qt_root and os.path.isdir(qt_root):
        qt = QtModules(qt_root)
    else:
        findings.append(f"Qt's headers not found ({qt_root or 'neither pkg-config nor qmake names them'}); "
                        "give their root with --qt-include")
    files, skipped = tree_files(args.root)
    sources, others = check_files(files, findings)
    checked, includes, through_forms = check_includes(args.root, files, sources, qt, findings)
    libraries = check_links(args.root, args.links, findings) if args.links else 0
    for spec in args.elf:
        check_elf(spec, findings)

    for f in findings:
        print(f)
    print(f"layering: {checked} sources, {includes} includes and {through_forms} through forms, "
          f"{libraries} libraries, {len(args.elf)} programs checked; {others} other files; "
          f"left out: {', '.join(skipped) or 'nothing'}; {len(findings)} finding(s)")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
