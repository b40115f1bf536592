#!/usr/bin/python3
"""quorvel.exe keeps the user's settings as a user changes them: prefix, opacity, sounds and the
note survive into the next run, Esc stores the note, and a stored save folder is where Enter
files the text."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quorvel_program as qp  # noqa: E402
import wine_harness as wh  # noqa: E402

ID = qp.CONTROL_IDS
UNFOLDED = 229


class Settings(wh.WineCase):
    def setUp(self):
        super().setUp()
        self.folder = qp.portable_copy(self.desktop)
        self.settings_file = self.desktop.appdata("Quorvel", "Quorvel.conf")
        self.desktop.set_clipboard("text")

    def run_window(self):
        program = qp.start(self.desktop, self.folder)
        window = program.wait_window()
        self.desktop.activate(window)
        return program, window

    def unfold(self, window, picture):
        self.desktop.click_control(window, picture)
        wh.wait_for(lambda: self.desktop.geometry(window)[3] == UNFOLDED, "unfolded")

    def test_prefix_opacity_sounds_and_note_survive_into_the_next_run(self):
        program, window = self.run_window()
        self.unfold(window, "settingsButton")
        # Letters outside the keyboard's layout come by the clipboard: xdotool's own way of
        # typing them remaps a key under the program and may lose them.
        self.desktop.click_control(window, "prefixBox")
        self.desktop.set_clipboard("Мой-")
        self.desktop.key(window, "ctrl+a")
        self.desktop.key(window, "ctrl+v")
        left, top, width, height = wh.pixels(wh.layout()["transparencyBar"])
        self.desktop.click(window, left + width - height // 2, top + height // 2)
        wh.wait_for(lambda: qp.opacity(self.desktop, window) == 254, "the opacity at 254")
        self.desktop.key(window, "ctrl+m")  # the sounds box
        self.desktop.click_control(window, "notePadButton")  # folds
        self.unfold(window, "notePadButton")
        self.desktop.set_clipboard("заметка")
        self.desktop.key(window, "ctrl+v")
        self.desktop.key(window, "Return")
        self.desktop.type_text(window, "line")
        self.desktop.key(window, "Escape")
        self.assertEqual(program.wait_exit(), 0)
        stored = wh.read_text(self.settings_file)
        for line in ("[Settings]", "Transp=254", "Sounds=1"):
            self.assertIn(line, stored)

        program, window = self.run_window()
        self.assertEqual(qp.opacity(self.desktop, window), 254)
        found = qp.controls(self.desktop)
        self.assertTrue(found[ID["nameBox"]][1].startswith("Мой-"), found[ID["nameBox"]][1])
        self.assertEqual(found[ID["prefixBox"]][1], "Мой-")
        self.assertEqual(found[ID["soundsBox"]][3], 1)
        self.unfold(window, "notePadButton")
        seen = []

        def note_back():
            seen[:] = [qp.controls(self.desktop)[ID["notePad"]][1]]
            return seen[0] == "заметка\r\nline"
        try:
            wh.wait_for(note_back, "the note as it was typed")
        except AssertionError:
            self.fail("the note reads %r; stored: %r" % (seen, wh.read_text(self.settings_file)))
        self.desktop.key(window, "Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_a_stored_save_folder_is_where_enter_files_the_text(self):
        target = self.desktop.scratch("stored folder")
        os.makedirs(os.path.dirname(self.settings_file), exist_ok=True)
        folder_text = wh.windows_path(target) + "\\"
        with open(self.settings_file, "w", encoding="utf-8", newline="\r\n") as settings:
            settings.write("[Settings]\nPathSave=%s\n" % folder_text.replace("\\", "\\\\"))
        program, window = self.run_window()
        self.assertEqual(qp.controls(self.desktop)[ID["saveFolderBox"]][1], folder_text)
        self.desktop.key(window, "Return")
        self.assertEqual(program.wait_exit(), 0)
        saved = os.listdir(target)
        self.assertEqual(len(saved), 1, saved)
        with open(os.path.join(target, saved[0]), "rb") as text:
            self.assertEqual(text.read(), b"text\r\n")
        self.assertEqual(qp.saved_files(self.folder), [])

    def write_settings(self, *lines):
        os.makedirs(os.path.dirname(self.settings_file), exist_ok=True)
        with open(self.settings_file, "w", encoding="utf-8", newline="\r\n") as settings:
            settings.write("[Settings]\n" + "".join(line + "\n" for line in lines))

    def test_keys_at_once_after_the_map_find_the_stored_settings(self):
        # The panel and the note pad are made only after the first picture: a key pressed as
        # the window maps must find what the store holds all the same.
        target = self.desktop.scratch("stored folder")
        folder_text = wh.windows_path(target) + "\\"
        self.write_settings("PathSave=%s" % folder_text.replace("\\", "\\\\"), "Prefix=Мой-",
                            "Transp=200", "Note=first\\nsecond")
        program = qp.start(self.desktop, self.folder)
        window = program.wait_window()
        self.assertEqual(qp.opacity(self.desktop, window), 200, "the first picture's opacity")
        self.desktop.activate(window)
        self.desktop.key(window, "Return")
        self.assertEqual(program.wait_exit(), 0)
        saved = os.listdir(target)
        self.assertEqual(len(saved), 1, saved)
        self.assertTrue(saved[0].startswith("Мой-") and saved[0].endswith(".txt"), saved[0])
        self.assertIn("Note=first\\nsecond", wh.read_text(self.settings_file))

    def test_a_note_the_pad_never_showed_is_kept_and_shows_at_the_unfold(self):
        self.write_settings("Note=first\\nsecond")
        program, window = self.run_window()
        self.desktop.key(window, "Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertIn("Note=first\\nsecond", wh.read_text(self.settings_file))
        # The pad is made after the first picture and filled at its first showing.
        program, window = self.run_window()
        self.unfold(window, "notePadButton")
        wh.wait_for(lambda: qp.controls(self.desktop)[ID["notePad"]][1] == "first\r\nsecond",
                    "the note in the pad")
        self.desktop.key(window, "Escape")
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    wh.main()
