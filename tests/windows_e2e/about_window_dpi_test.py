#!/usr/bin/python3
"""The About window on a monitor of another DPI: a real About window on the desktop takes the
rectangle WM_DPICHANGED suggests and lays its controls, fonts and picture out for the new DPI
(tests/ui_win32/about_window_dpi_test.cpp), made at wine's 96 DPI and at 144."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quorvel_program as qp  # noqa: E402
import wine_harness as wh  # noqa: E402


class AboutWindowDpi(wh.WineCase):
    def run_cases(self):
        tests = "about_window_dpi_tests.exe"
        program = self.desktop.start(self.desktop.built(os.path.join("tests/ui_win32", tests)))
        status = program.wait_exit()
        log = wh.read_text(os.path.join(self.desktop.root, "logs", tests + ".log"))
        self.assertEqual(status, 0, log)
        self.assertIn("[  PASSED  ] 1 test", log)

    def test_made_at_96_dpi(self):
        self.run_cases()

    def test_made_at_144_dpi(self):
        qp.set_dpi(self, 144)
        self.run_cases()


if __name__ == "__main__":
    wh.main()
