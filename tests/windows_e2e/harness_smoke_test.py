#!/usr/bin/python3
"""The harness itself on the bare Win32 window: it maps, takes the focus and keys, shows wine's
window hints, and ends; the clipboard and the stand-in browser reach a Windows program."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_harness as wh  # noqa: E402


class HarnessSmoke(wh.WineCase):
    def bare_window(self):
        return self.desktop.built("tests/windows_e2e/bare_window.exe")

    def test_bare_window_maps_takes_a_key_and_ends(self):
        program = self.desktop.start(self.bare_window())
        window = program.wait_window("^Quorvel bare window$")
        self.assertEqual(self.desktop.geometry(window)[2:], (261, 88))
        self.desktop.key(window, "Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_wine_publishes_topmost_no_taskbar_and_no_frame(self):
        program = self.desktop.start(self.bare_window())
        window = program.wait_window()
        self.desktop.activate(window)
        states = self.desktop.window_states(window)
        self.assertIn("_NET_WM_STATE_ABOVE", states)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", states)
        # Motif hints: flags, functions, decorations (0: none), ...
        hints = self.desktop.xprop(window, "_MOTIF_WM_HINTS")
        self.assertIsNotNone(hints)
        self.assertEqual(hints.split(",")[2].strip(), "0x0")
        self.desktop.key(window, "Return")
        self.assertEqual(program.wait_exit(), 0)

    def test_screenshot_reads_the_window(self):
        program = self.desktop.start(self.bare_window())
        window = program.wait_window()
        self.desktop.activate(window)
        picture = self.desktop.screenshot(window)
        self.assertEqual((picture.width, picture.height), (261, 88))
        # One colour over the whole face: the button face's brush.
        self.assertEqual(len({pixel for row in picture.rows for pixel in row}), 1)

    def test_stand_in_browser_gets_the_exact_address(self):
        address = "https://example.org/a?b=c&d=%D0%B9"
        # ShellExecute, as the program opens its links.
        started = self.desktop.start("start.exe", "/wait", address)
        self.assertEqual(started.wait_exit(), 0)
        wh.wait_for(lambda: self.desktop.opened_addresses() == [address], "the address recorded")

    def test_clipboard_text_reaches_wine_as_unicode_with_cr_lf(self):
        text = "one\nдва\n"
        self.desktop.set_clipboard(text)
        copy = os.path.join(self.desktop.scratch("clipboard"), "copy.txt")
        probe = self.desktop.start(self.desktop.built("tests/windows_e2e/clipboard_probe.exe"),
                                   wh.windows_path(copy))
        self.assertEqual(probe.wait_exit(), 0)
        with open(copy, encoding="utf-8", newline="") as read:
            self.assertEqual(read.read(), wh.as_wine_text(text))

    def test_unanswering_owner_is_left_standing(self):
        owner = self.desktop.set_clipboard("held", answering=False)
        self.assertIsNone(owner.poll())


if __name__ == "__main__":
    wh.main()
