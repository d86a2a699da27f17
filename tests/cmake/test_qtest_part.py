#!/usr/bin/env python3
"""The parts of a Qt Test program, as cmake/qtest-part.sh runs them: together
they run each test function once, in the program's order, and a part that
would run nothing, or a program that cannot list its functions, fails."""

import os
import stat
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "qtest-part.sh")

FUNCTIONS = ["topBar", "grid_2x2", "gridLayouts", "play36", "dragSwaps", "fullScreen", "arrowRelease"]

# A stand-in program: lists its functions as a Qt Test program does (one
# "name()" per line), or prints the functions it was asked to run.
PROGRAM = """#!/bin/sh
if [ "$1" = -functions ]; then
    echo "QStandardPaths: a warning on the error stream" >&2
    [ -n "${LIST_FAILS:-}" ] && exit 3
    for f in %s; do echo "$f()"; done
    exit 0
fi
for a in "$@"; do echo "$a"; done
"""


class QtestPartTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.program = os.path.join(self.dir.name, "program")
        with open(self.program, "w") as f:
            f.write(PROGRAM % " ".join(FUNCTIONS))
        os.chmod(self.program, os.stat(self.program).st_mode | stat.S_IXUSR)

    def tearDown(self):
        self.dir.cleanup()

    def run_part(self, k, n, env=None):
        return subprocess.run(["sh", SCRIPT, str(k), str(n), self.program], capture_output=True, text=True,
                              env=dict(os.environ, **(env or {})), timeout=30)

    def test_parts_together_run_every_function_once_in_order(self):
        for n in (1, 2, 3, 4, 7):
            with self.subTest(parts=n):
                ran = []
                for k in range(1, n + 1):
                    result = self.run_part(k, n)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    part = result.stdout.split()
                    self.assertTrue(part, "part %d of %d ran nothing" % (k, n))
                    self.assertEqual(part, [f for f in FUNCTIONS if f in part], "order within the part")
                    ran += part
                self.assertEqual(sorted(ran), sorted(FUNCTIONS))

    def test_a_part_with_no_function_fails(self):
        result = self.run_part(8, 8)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no test function", result.stderr)

    def test_a_program_that_cannot_list_its_functions_fails(self):
        result = self.run_part(1, 2, env={"LIST_FAILS": "1"})
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("did not list", result.stderr)
        self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
