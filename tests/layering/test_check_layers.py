#!/usr/bin/env python3
"""The layering check on small trees: each wrong include fails it, each
allowed one passes."""

import contextlib
import io
import os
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
                if not passes:
                    self.assertIn(includer, result.stdout)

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
