#!/usr/bin/python3
"""The save folder's dialog as a user meets it, over the test's own main window (dialog_host.exe):
it opens at the dialog's default place with nothing preselected; the status line follows the
selection with the full path of each folder and keeps its text for an item without one; a folder
with a Cyrillic name chosen with OK comes back whole with one backslash appended; Cancel gives
nothing. The host logs the tree's selection and the status line as a screen reader reads them."""

import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_harness as wh  # noqa: E402

FOLDER = "Тексты-Ёж"
LINE = re.compile(r"quorvel\.ui: selected: (.*) \| status: (.*)$")


class FolderPicker(wh.WineCase):
    def setUp(self):
        super().setUp()
        desktop_folder = self.desktop.user_folder("Desktop")
        os.makedirs(desktop_folder, exist_ok=True)
        self.folder = os.path.join(desktop_folder, FOLDER)
        os.makedirs(self.folder, exist_ok=True)
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.log = os.path.join(self.desktop.scratch("picker"), "quorvel.log")
        self.host = self.desktop.start(self.desktop.built("tests/windows_e2e/dialog_host.exe"),
                                       "picker", env=self.desktop.logging_env(self.log))
        self.dialog = wh.wait_for(self.find_dialog, "the folder dialog")

    def find_dialog(self):
        for window in self.host.windows():
            if self.desktop.tool(["xdotool", "getwindowname", str(window)]).strip() != "Dialog host":
                return window
        return None

    def shown(self):
        """(selected item, status line) as the host logged them, oldest first."""
        try:
            lines = wh.read_text(self.log).splitlines()
        except FileNotFoundError:
            return []
        return [match.groups() for match in map(LINE.match, lines) if match]

    def chosen(self):
        try:
            lines = wh.read_text(self.log).splitlines()
        except FileNotFoundError:
            return None
        for line in lines:
            if line.startswith("quorvel.ui: folder box"):
                return line[len("quorvel.ui: "):]
        return None

    def windows_folder(self):
        """The test's folder as the shell names it: under the user's Desktop folder."""
        user = os.path.basename(os.path.dirname(self.desktop.user_folder("Desktop")))
        return "C:\\users\\%s\\Desktop\\%s" % (user, FOLDER)

    def focus_tree(self):
        """Clicks the tree's empty part below its items, as a user puts the focus there."""
        width, height = self.desktop.geometry(self.dialog)[2:]
        self.desktop.activate(self.dialog)
        self.desktop.click(self.dialog, width // 2, height * 3 // 4)

    def select_folder(self):
        """Moves the selection down the tree until it is on the test's folder; each step waits
        for the selection to change. Returns what was shown on the way."""
        wh.wait_for(self.shown, "the first look at the dialog")
        self.focus_tree()
        for _ in range(60):
            seen = self.shown()
            if seen[-1][0] == FOLDER:
                return seen
            self.desktop.tool(["xdotool", "key", "--clearmodifiers", "Down"], check=True)
            wh.wait_for(lambda: len(self.shown()) > len(seen) or None,
                        "the selection moving from " + seen[-1][0])
        raise AssertionError("the folder never came under the selection: %r" % self.shown())

    def test_status_line_follows_the_selection_and_ok_gives_the_cyrillic_folder(self):
        seen = self.select_folder()
        # Nothing was preselected: the dialog opened at its default place.
        self.assertEqual(seen[0], ("(none)", ""))
        shown_path = seen[-1][1]
        self.assertEqual(shown_path.lower(), self.windows_folder().lower())
        # Folders with a path showed it on the way.
        self.assertTrue([status for _, status in seen[1:-1] if re.match(r"^[A-Za-z]:\\", status)])
        # The status line changes only to a path: an item without one leaves it as it was.
        statuses = [status for _, status in seen]
        for before, (item, status) in zip(statuses, seen[1:]):
            self.assertTrue(status == before or re.match(r"^[A-Za-z]:\\", status),
                            "%s: %r" % (item, status))
        self.desktop.key(self.dialog, "Return")
        self.assertEqual(self.host.wait_exit(), 0)
        # Whole, in UTF-8, with the one backslash the folder box adds.
        self.assertEqual(self.chosen().lower(), ("folder box: " + shown_path + "\\").lower())
        self.assertIn(FOLDER + "\\", self.chosen())

    def test_cancel_gives_nothing(self):
        wh.wait_for(self.shown, "the first look at the dialog")
        self.desktop.key(self.dialog, "Escape")
        self.assertEqual(self.host.wait_exit(), 0)
        self.assertEqual(self.chosen(), "folder box unchanged")


if __name__ == "__main__":
    wh.main()
