#!/usr/bin/env python3
"""The layering check on small trees: each wrong include fails it, each
allowed one passes."""

import contextlib
import io
import os
import re
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
sys.path.insert(0, os.path.dirname(CHECKER))
import check_layers  # noqa: E402

# Headers every tree holds, so that an include finds the file it names.
HEADERS = [
    "platform/include/platform/udp.h",
    "session/include/session/session_types.h",
    "session/include/session/wire.h",
    "session/src/client_session.h",
    "tessline/include/tessline/tessline_api.h",
    "tessline/src/session.h",
    "tessline/src/wire.h",
    "tessline/internal/include/tessline/tessline_internal.h",
    "tessline/wire/include/tessline/wire/wire.h",
    "tessline/wire/src/codec_tables.h",
    "lanscout/include/lanscout/lanscout.h",
    "lanscout/src/records.h",
    "media/include/media/kv_mp4.h",
    "store/TQ_DBManager.h",
    "device/TQ_Camera.h",
    "devicelist/CDeviceTree.h",
    "playback/PlanRecordWgt.h",
    "playback/TQ_PlayBackWnd.h",
    "config/device/TQ_DeviceAdvanceSetDlg.h",
    "live/TQ_WatchVideoWnd.h",
    "live/video/TQVideoWidget.h",
    "live/video/TQ_OpenglWidget.h",
    "ui/main/MainWidget.h",
]

# (case, including file, its include line, whether the check passes)
CASES = [
    # The libraries: session builds on tessline; media, lanscout and tessline stand apart.
    ("tessline uses session", "tessline/src/api.cpp", '#include "session/session_types.h"', False),
    ("lanscout uses tessline", "lanscout/src/api.cpp", '#include "tessline/tessline_api.h"', False),
    ("media uses lanscout", "media/src/mp4.cpp", '#include "lanscout/lanscout.h"', False),
    ("tessline uses media", "tessline/src/relay.cpp", '#include "media/kv_mp4.h"', False),
    ("session uses tessline", "session/src/peer.cpp", '#include "tessline/tessline_api.h"', True),
    ("a library uses platform", "lanscout/src/api.cpp", '#include "platform/udp.h"', True),
    ("platform uses a library", "platform/src/udp.cpp", '#include "media/kv_mp4.h"', False),
    ("the store uses the camera", "store/TQ_DBManager.cpp", '#include "device/TQ_Camera.h"', False),
    # The windows: devicelist, playback, config, live, ui/main, each using the ones it names.
    ("config uses live", "config/device/TQ_DAS_TimeSetWnd.cpp", '#include "live/TQ_WatchVideoWnd.h"', False),
    ("ui/main uses devicelist", "ui/main/TQ_MapWnd.cpp", '#include "devicelist/CDeviceTree.h"', False),
    ("devicelist uses playback", "devicelist/CDeviceTree.cpp", '#include "playback/TQ_PlayBackWnd.h"', False),
    ("playback uses the main window", "playback/TQ_PlayBackWnd.cpp", '#include "ui/main/MainWidget.h"', False),
    ("the camera uses a window", "device/TQ_Camera.cpp", '#include "devicelist/CDeviceTree.h"', False),
    ("ui/main uses live", "ui/main/MainWidget.cpp", '#include "live/TQ_WatchVideoWnd.h"', True),
    ("live uses config", "live/TQ_WatchVideoWnd.cpp", '#include "config/device/TQ_DeviceAdvanceSetDlg.h"', True),
    ("config uses the week grid", "config/alarm/TQ_AS_AlarmTimeWnd.cpp", '#include "playback/PlanRecordWgt.h"', True),
    ("playback uses devicelist", "playback/TQ_PlayBackWnd.cpp", '#include "devicelist/CDeviceTree.h"', True),
    # The named lookups between pages.
    ("a live tile finds the live page", "live/TQ_RGBVideoPlayer.cpp", '#include "ui/main/MainWidget.h"', True),
    ("so does a file of the tile's", "live/TQ_RGBVideoPlayerSlots.cpp", '#include "ui/main/MainWidget.h"', True),
    ("another live file does not", "live/TQ_MutiVideoWnd.cpp", '#include "ui/main/MainWidget.h"', False),
    # A library's src/ is its own.
    ("the camera uses tessline's sources", "device/TQ_Camera.cpp", '#include "tessline/src/session.h"', False),
    ("a window uses lanscout's sources", "devicelist/TQ_AddDeviceDlg.cpp", '#include "lanscout/src/records.h"', False),
    ("a tool names a tessline source bare", "tools/probe/main.cpp", '#include "wire.h"', False),
    ("session uses tessline's sources", "session/src/peer.cpp", '#include "tessline/src/session.h"', False),
    ("tessline uses its own sources", "tessline/src/api.cpp", '#include "session.h"', True),
    ("tessline's tests use its sources", "tests/tessline/session_test.cpp", '#include "session.h"', True),
    ("session's tests use tessline's sources", "tests/session/peer_test.cpp", '#include "tessline/src/wire.h"', False),
    ("session uses its own sources", "session/src/peer.cpp", '#include "client_session.h"', True),
    # The wire records stand below the peer-to-peer core, in its folder.
    ("the wire climbs to the core's sources", "tessline/wire/src/wire.cpp", '#include "../../src/session.h"', False),
    ("the wire names the core's sources", "tessline/wire/src/wire.cpp", '#include "tessline/src/session.h"', False),
    ("the wire uses its own sources", "tessline/wire/src/scrambler.cpp", '#include "codec_tables.h"', True),
    ("the wire uses the library's header", "tessline/wire/src/did.cpp", '#include "tessline/tessline_api.h"', True),
    ("the core uses the wire", "tessline/src/session.cpp", '#include "tessline/wire/wire.h"', True),
    # The core's door is the session layer's alone.
    ("session uses the door", "session/src/peer.cpp", '#include "tessline/tessline_internal.h"', True),
    ("the core uses its door", "tessline/src/api.cpp", '#include "tessline/tessline_internal.h"', True),
    ("session's tests use the door", "tests/session/transport_test.cpp", '#include "tessline/tessline_internal.h"',
     True),
    ("the camera uses the door", "device/TQ_Camera.cpp", '#include "tessline/tessline_internal.h"', False),
    ("a window names the door by its path", "ui/main/MainWidget.cpp",
     '#include "tessline/internal/include/tessline/tessline_internal.h"', False),
    ("the wire uses the door", "tessline/wire/src/wire.cpp", '#include "tessline/tessline_internal.h"', False),
    ("lanscout's tests use the door", "tests/lanscout/search_test.cpp", '#include "tessline/tessline_internal.h"',
     False),
    # The video surfaces stand below every window.
    ("the live page uses a surface", "live/TQ_MutiVideoWnd.cpp", '#include "live/video/TQVideoWidget.h"', True),
    ("playback uses a surface", "playback/TQ_MP4PlayerWnd.cpp", '#include "live/video/TQ_OpenglWidget.h"', True),
    ("devicelist uses a surface", "devicelist/CDeviceTree.cpp", '#include "live/video/TQ_OpenglWidget.h"', True),
    ("playback uses the live page", "playback/TQ_MP4PlayerWnd.cpp", '#include "live/TQ_WatchVideoWnd.h"', False),
    ("a surface uses the live page", "live/video/TQVideoWidget.cpp", '#include "live/TQ_WatchVideoWnd.h"', False),
    ("a surface uses playback", "live/video/TQVideoWidget.cpp", '#include "playback/TQ_PlayBackWnd.h"', False),
    ("the camera uses a surface", "device/TQ_Camera.cpp", '#include "live/video/TQ_OpenglWidget.h"', False),
    # Paths are read as the compiler reads them.
    ("playback names live through ./", "playback/TQ_PlayBackWnd.cpp", '#include "./live/TQ_WatchVideoWnd.h"', False),
    ("playback names live through ..", "playback/TQ_PlayBackWnd.cpp",
     '#include "playback/../live/TQ_WatchVideoWnd.h"', False),
    ("playback climbs to live", "playback/TQ_PlayBackWnd.cpp", '#include "../live/TQ_WatchVideoWnd.h"', False),
    ("playback names live in brackets", "playback/TQ_PlayBackWnd.cpp", "#include <./live/TQ_WatchVideoWnd.h>", False),
    # Every source is checked where it lies; only the build trees at the root are left out.
    ("an .inl of the camera uses a window", "device/TQ_Camera.inl", '#include "devicelist/CDeviceTree.h"', False),
    ("a folder named build in the camera code", "device/build/gen.cpp", '#include "devicelist/CDeviceTree.h"', False),
    ("a build tree at the root", "build/gen/gen.cpp", '#include "devicelist/CDeviceTree.h"', True),
    ("another build tree at the root", "build-asan/gen.cpp", '#include "devicelist/CDeviceTree.h"', True),
    ("a folder at the root named like a build tree", "builder/gen.cpp", '#include "platform/udp.h"', False),
    ("a new top folder", "ptz/ptz.cpp", '#include "device/TQ_Camera.h"', False),
    ("a new folder in ui", "ui/widgets/Knob.cpp", '#include "device/TQ_Camera.h"', False),
    ("a source at the root", "main.cpp", '#include "platform/udp.h"', False),
    ("a suffix of no known kind", "device/TQ_Camera.ixx", '#include "platform/udp.h"', False),
    # Qt's modules, with Qt's headers found as the build finds them.
    ("the camera uses Qt Widgets by module", "device/TQ_Camera.cpp", "#include <QtWidgets/QWidget>", False),
    ("the camera uses Qt Widgets", "device/TQ_Camera.cpp", "#include <QWidget>", False),
    ("the store uses Qt Gui", "store/TQ_DBManager.cpp", "#include <QtGui>", False),
    ("the store uses Qt Core", "store/TQ_DBManager.cpp", "#include <QString>", True),
    ("the camera uses Qt Multimedia", "device/TQ_Camera.cpp", "#include <QAudioOutput>", True),
    ("a window uses Qt Widgets", "playback/TQ_PlayBackWnd.cpp", "#include <QtWidgets/QWidget>", True),
]


def form(*headers, includes=()):
    """A form whose custom widgets are declared in the given headers, with the given <include>s."""
    widgets = "".join(f"<customwidget><class>W{i}</class><extends>QWidget</extends><header>{h}</header>"
                      "</customwidget>\n" for i, h in enumerate(headers))
    extra = "".join(f'<include location="local">{h}</include>\n' for h in includes)
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n<class>Form</class>\n'
            f"<customwidgets>\n{widgets}</customwidgets>\n<includes>\n{extra}</includes>\n</ui>\n")


# (case, files beside the common headers, what the one finding names, or None when the check passes)
TREES = [
    ("a playback form brings in the live page",
     {"forms/TQ_Player.ui": form("live/TQ_WatchVideoWnd.h"), "playback/TQ_Player.cpp": '#include "ui_TQ_Player.h"\n'},
     "playback/TQ_Player.cpp:1: through forms/TQ_Player.ui:5: includes live/TQ_WatchVideoWnd.h"),
    ("a playback form brings in a surface",
     {"forms/TQ_Player.ui": form("live/video/TQ_OpenglWidget.h"),
      "playback/TQ_Player.cpp": '#include "ui_TQ_Player.h"\n'},
     None),
    ("a form's include brings in the main window",
     {"forms/TQ_Player.ui": form(includes=["ui/main/MainWidget.h"]),
      "playback/TQ_Player.h": '#include "ui_TQ_Player.h"\n'},
     "playback/TQ_Player.h:1: through forms/TQ_Player.ui:"),
    ("a form beside a program's source brings in the camera",
     {"watchdog/CAboutDlg.ui": form("device/TQ_Camera.h"), "watchdog/CAboutDlg.cpp": '#include "ui_CAboutDlg.h"\n'},
     "watchdog/CAboutDlg.cpp:1: through watchdog/CAboutDlg.ui:5: includes device/TQ_Camera.h, outside"),
    ("the camera includes a form",
     {"forms/TQ_Player.ui": form(), "device/TQ_Camera.cpp": '#include "ui_TQ_Player.h"\n'},
     "device/TQ_Camera.cpp:1: includes the header uic writes for forms/TQ_Player.ui"),
    ("the camera uses a new top folder",
     {"ptz/ptz.h": "#pragma once\n", "device/TQ_Camera.cpp": '#include "ptz/ptz.h"\n'},
     "ptz/: holds sources"),
    ("the camera includes a file without a source's suffix that uses a window",
     {"device/tables": '#include "devicelist/CDeviceTree.h"\n', "device/TQ_Camera.cpp": '#include "tables"\n'},
     "device/tables:1: includes devicelist/CDeviceTree.h"),
    ("a window includes a file of a folder in no layer",
     {"scripts/list": "\n", "playback/TQ_PlayBackWnd.cpp": '#include "scripts/list"\n'},
     "scripts/: holds files that sources include but stands in no layer"),
]


# (case, target, its folder, the target it links and that one's folder, whether the check passes)
LINKS = [
    ("lanscout links tessline", "lanscout_core", "lanscout", "tessline_core", "tessline", False),
    ("tessline links session", "tessline_core", "tessline", "session", "session", False),
    ("session links tessline", "session", "session", "tessline_static", "tessline", True),
    ("the camera code links the windows", "device", "device", "veldanor_client", "ui/main", False),
    ("the camera code links the store", "device", "device", "store", "store", True),
]


def run_checker(root, *args):
    """Runs the check in this process (one interpreter for every case)."""
    out = io.StringIO()
    saved = sys.argv
    sys.argv = [CHECKER, root, *args]
    try:
        with contextlib.redirect_stdout(out):
            code = check_layers.main()
    finally:
        sys.argv = saved
    return subprocess.CompletedProcess(sys.argv, code, out.getvalue(), "")


def findings_of(result):
    """The number of findings the summary line gives."""
    m = re.search(r"; (\d+) finding\(s\)$", result.stdout.strip())
    return int(m.group(1)) if m else None


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


class LayeringCheck(unittest.TestCase):
    def test_each_include(self):
        for name, includer, line, passes in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                files = {h: "#pragma once\n" for h in HEADERS}
                files[includer] = line + "\n"
                make_tree(root, files)
                result = run_checker(root)
                self.assertEqual(result.returncode == 0, passes, result.stdout + result.stderr)
                self.assertEqual(findings_of(result), 0 if passes else 1, result.stdout)
                if not passes:
                    self.assertIn(includer, result.stdout)

    def test_each_tree(self):
        for name, extra, finding in TREES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                files = {h: "#pragma once\n" for h in HEADERS}
                files.update(extra)
                make_tree(root, files)
                result = run_checker(root)
                self.assertEqual(findings_of(result), 0 if finding is None else 1, result.stdout)
                if finding is not None:
                    self.assertIn(finding, result.stdout)

    def test_the_summary_names_what_was_left_out(self):
        with tempfile.TemporaryDirectory() as root:
            files = {h: "#pragma once\n" for h in HEADERS}
            files["build/gen/x.cpp"] = '#include "ui/main/MainWidget.h"\n'
            files["build-tsan/x.cpp"] = '#include "ui/main/MainWidget.h"\n'
            files["forms/TQ_Player.ui"] = form()
            make_tree(root, files)
            result = run_checker(root)
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertIn("1 other files; left out: build, build-tsan;", result.stdout)

    def test_qt_headers_that_cannot_be_found_are_a_finding(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {h: "#pragma once\n" for h in HEADERS})
            result = run_checker(root, "--qt-include", os.path.join(root, "no-qt"))
            self.assertEqual(findings_of(result), 1, result.stdout)
            self.assertIn("Qt's headers not found", result.stdout)

    def test_each_link(self):
        for name, target, folder, linked, linked_folder, passes in LINKS:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_tree(root, {h: "#pragma once\n" for h in HEADERS})
                graph = os.path.join(root, "link-graph.txt")
                with open(graph, "w", encoding="utf-8") as f:
                    f.write(f"{target}|{os.path.join(root, folder)}|{linked}\n")
                    f.write(f"{linked}|{os.path.join(root, linked_folder)}|\n")
                result = run_checker(root, "--links", graph)
                self.assertEqual(result.returncode == 0, passes, result.stdout + result.stderr)

    def test_an_exception_no_include_uses_is_a_finding(self):
        with tempfile.TemporaryDirectory() as root:
            files = {h: "#pragma once\n" for h in HEADERS}
            files["live/TQ_RGBVideoPlayer.cpp"] = '#include "live/TQ_WatchVideoWnd.h"\n'
            make_tree(root, files)
            result = run_checker(root)
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("live/TQ_RGBVideoPlayer*.cpp: no longer includes ui/main/MainWidget.h", result.stdout)


if __name__ == "__main__":
    unittest.main()
