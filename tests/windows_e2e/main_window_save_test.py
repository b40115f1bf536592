#!/usr/bin/python3
"""quorvel.exe's save as a user makes it: the clipboard's text filed by Enter, with the source
line when the option is on, in each of the three folder modes, and the process ends; Esc ends it;
a save into a folder that is gone beeps, says why and keeps the window; a second start does
nothing; a clipboard owner that never answers does not keep the window from showing."""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quorvel_program as qp  # noqa: E402
import wine_harness as wh  # noqa: E402

SOURCE = "https://example.org/страница?a=1&b=2"
CYRILLIC = "Съешь же ещё этих мягких французских булок\nвторая строка"
LARGE = ("0123456789abcdef" * 4 + "\n") * 16000  # about 1 MiB of lines


def record(text, source=None):
    """The bytes the Linux program appends for `text` (CR LF ends; the source after a blank line)."""
    body = wh.as_wine_text(text).encode("utf-8") + b"\r\n"
    if source is not None:
        body += b"\r\n" + source.encode("utf-8") + b"\r\n"
    return body


class Save(wh.WineCase):
    def setUp(self):
        super().setUp()
        self.folder = qp.portable_copy(self.desktop)
        # Beside the copy, not in it: one test takes the copy's folder away.
        self.log = os.path.join(self.desktop.scratch("log"), "log.txt")

    def window_of(self, *args):
        program = qp.start(self.desktop, self.folder, *args, log=self.log)
        return program, program.wait_window()

    def test_enter_files_the_text_in_each_folder_mode(self):
        # (case, text, source on, folder-box clicks: 0 plain file, 1 own folder, 2 folder only,
        # 3 round to the plain file again)
        cases = [("ascii", "plain text", False, 0),
                 ("cyrillic with source", CYRILLIC, True, 0),
                 ("one megabyte", LARGE, False, 0),
                 ("own folder", "in its folder", True, 1),
                 ("folder only", "not written", False, 2),
                 ("cycled back", "plain again", False, 3)]
        for name, text, with_source, clicks in cases:
            with self.subTest(name):
                self.desktop.end_started()
                shutil.rmtree(self.folder)
                self.folder = qp.portable_copy(self.desktop)
                self.desktop.set_clipboard(text)
                program, window = self.window_of(SOURCE)
                self.desktop.activate(window)
                if with_source:
                    self.desktop.click_control(window, "sourceOption")
                for _ in range(clicks):
                    self.desktop.click_control(window, "folderModeBox")
                # A clicked box keeps the focus; Enter is the name box's.
                self.desktop.click_control(window, "nameBox")
                self.desktop.key(window, "Return")
                self.assertEqual(program.wait_exit(), 0)
                files = qp.saved_files(self.folder)
                self.assertEqual(len(files), 1 if clicks != 1 else 2, files)
                stem = files[0].split(os.sep)[0].removesuffix(".txt")
                self.assertRegex(stem, r"^Text-\d\d\.\d\d\.\d{4}-\d\d\.\d\d\.\d\d$")
                if clicks == 2:
                    self.assertTrue(os.path.isdir(os.path.join(self.folder, stem)))
                    self.assertEqual(os.listdir(os.path.join(self.folder, stem)), [])
                    continue
                path = os.path.join(self.folder, stem, stem + ".txt") if clicks == 1 else \
                    os.path.join(self.folder, stem + ".txt")
                with open(path, "rb") as saved:
                    self.assertEqual(saved.read(), record(text, SOURCE if with_source else None))

    def test_the_save_key_and_the_option_keys_save_as_the_clicks_do(self):
        self.desktop.set_clipboard("by keys")
        program, window = self.window_of(SOURCE)
        self.desktop.key(window, "ctrl+1")  # the source option
        self.desktop.key(window, "ctrl+2")  # the folder box: own folder
        self.desktop.key(window, "ctrl+s")
        self.assertEqual(program.wait_exit(), 0)
        stem = next(f for f in qp.saved_files(self.folder) if os.sep not in f)
        with open(os.path.join(self.folder, stem, stem + ".txt"), "rb") as saved:
            self.assertEqual(saved.read(), record("by keys", SOURCE))

    def test_esc_ends_the_run_without_saving(self):
        self.desktop.set_clipboard("kept on the clipboard")
        program, window = self.window_of()
        self.desktop.key(window, "Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(qp.saved_files(self.folder), [])

    def test_a_save_into_a_folder_that_is_gone_says_why_and_keeps_the_window(self):
        self.desktop.set_clipboard("nowhere to go")
        program, window = self.window_of()
        self.desktop.activate(window)
        # The program's own folder is where it saves: take it away under the running copy.
        gone = self.folder + "-gone"
        os.rename(self.folder, gone)
        self.addCleanup(shutil.rmtree, gone, True)
        self.desktop.key(window, "Return")
        balloon = wh.wait_for(lambda: program.windows("^Текст не сохранён"),
                              "the failure's words beside the window")
        self.assertTrue(balloon)
        wh.wait_for(lambda: "the text was not saved" in wh.read_text(self.log),
                    "the warning logged")
        self.assertIn("quorvel.ui: beep", wh.read_text(self.log))
        self.assertTrue(program.running())
        self.assertIn(window, program.windows())
        # The window still takes keys: Esc ends it.
        self.desktop.key(window, "Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_a_second_start_while_one_runs_does_nothing(self):
        self.desktop.set_clipboard("first")
        first, window = self.window_of()
        second = qp.start(self.desktop, self.folder, "second")
        self.assertEqual(second.wait_exit(), 0)
        self.assertTrue(first.running())
        self.assertEqual(second.windows(), [])
        self.desktop.key(window, "Return")
        self.assertEqual(first.wait_exit(), 0)
        self.assertEqual(len(qp.saved_files(self.folder)), 1)

    def test_an_owner_that_never_answers_leaves_the_window_usable(self):
        # Wine itself waits for the X owner at a program's start (a bare window as long); then
        # the window shows, takes keys and ends.
        self.desktop.set_clipboard("held", answering=False)
        program, window = self.window_of()
        self.desktop.key(window, "Escape")
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    wh.main()
