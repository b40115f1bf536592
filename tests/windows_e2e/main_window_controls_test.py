#!/usr/bin/python3
"""quorvel.exe's window and controls as a user meets them: topmost, no task bar entry, no frame;
every control named for a screen reader; the focus in the name box at start; the fold pictures;
the transparency bar following arrow and track clicks, with the window's opacity following it;
the folder box's three states; the Tab order."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quorvel_program as qp  # noqa: E402
import wine_harness as wh  # noqa: E402

ID = qp.CONTROL_IDS
# What a screen reader reads for each control: the window text of the standard ones and of the
# picture buttons; the edit boxes are named by their labels.
NAMES = {
    "closeButton": "Закрыть", "sourceOption": "Источник", "folderModeBox": "Папка",
    "settingsButton": "Настройки", "clearNameButton": "Очистить имя",
    "pasteNameButton": "Вставить имя из буфера обмена", "saveButton": "Сохранить",
    "homePageButton": "Домашняя страница", "notePadButton": "Блокнот",
    "panelHeading": "Настройки:", "prefixLabel": "Префикс имени файла",
    "transparencyLabel": "Прозрачность", "soundsBox": "Звуки", "topmostBox": "Поверх всех окон",
    "aboutButton": "О программе", "timeAndDateBox": "Вставлять время и дату",
    "saveFolderLabel": "Путь сохранения файлов", "saveFolderButton": ">",
    "nameLabel": "Имя файла", "notesLabel": "Заметки",
}
FOLDED, UNFOLDED = 88, 229  # pixels at 96 DPI: 1320 and 3430 twips


class Controls(wh.WineCase):
    def setUp(self):
        super().setUp()
        self.folder = qp.portable_copy(self.desktop)
        self.desktop.set_clipboard("text")
        self.program = qp.start(self.desktop, self.folder)
        self.window = self.program.wait_window()
        self.desktop.activate(self.window)

    def tearDown(self):
        if self.program.running():
            self.desktop.key(self.window, "Escape")
            self.assertEqual(self.program.wait_exit(), 0)

    def height(self):
        return self.desktop.geometry(self.window)[3]

    def test_topmost_without_task_bar_entry_or_frame(self):
        states = self.desktop.window_states(self.window)
        self.assertIn("_NET_WM_STATE_ABOVE", states)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", states)
        hints = self.desktop.xprop(self.window, "_MOTIF_WM_HINTS")
        self.assertEqual(hints.split(",")[2].strip(), "0x0")  # no decorations
        self.assertEqual(self.desktop.geometry(self.window)[2:], (261, FOLDED))

    def test_every_control_has_a_name_and_the_name_box_the_focus(self):
        found = qp.controls(self.desktop)
        self.assertEqual(found[0][1], str(ID["nameBox"]), "the focus at start")
        for role, name in NAMES.items():
            with self.subTest(role):
                window_class, text, accessible, _ = found[ID[role]]
                self.assertEqual(text, name)
                # Where wine's oleacc answers, it reads the same name.
                if accessible != "-" and window_class.lower() != "edit":
                    self.assertEqual(accessible, name)
        # The name box's label lies right before it, where screen readers look for it.
        order = [control for control in found if control != 0]
        for box, label in (("nameBox", "nameLabel"), ("notePad", "notesLabel"),
                           ("prefixBox", "prefixLabel"), ("saveFolderBox", "saveFolderLabel")):
            self.assertEqual(order.index(ID[box]), order.index(ID[label]) + 1, box)

    def test_fold_pictures_unfold_and_fold(self):
        self.desktop.click_control(self.window, "settingsButton")
        wh.wait_for(lambda: self.height() == UNFOLDED, "the settings panel out")
        # A picture takes no focus: Enter still goes to the name box.
        self.assertEqual(qp.controls(self.desktop)[0][1], str(ID["nameBox"]))
        self.desktop.click_control(self.window, "notePadButton")
        wh.wait_for(lambda: self.height() == FOLDED, "folded by the note pad's picture")
        self.desktop.click_control(self.window, "notePadButton")
        wh.wait_for(lambda: self.height() == UNFOLDED, "the note pad out")
        found = qp.controls(self.desktop)
        self.assertEqual(found[0][1], str(ID["notePad"]), "the pad takes the focus")
        # Tab goes between the pad and the name box only.
        self.desktop.key(self.window, "Tab")
        wh.wait_for(lambda: qp.controls(self.desktop)[0][1] == str(ID["nameBox"]), "Tab to the name")
        self.desktop.key(self.window, "Tab")
        wh.wait_for(lambda: qp.controls(self.desktop)[0][1] == str(ID["notePad"]), "Tab to the pad")
        self.desktop.key(self.window, "ctrl+comma")
        wh.wait_for(lambda: self.height() == FOLDED, "folded by the settings key")

    def test_transparency_bar_follows_arrows_and_track_and_the_window_its_value(self):
        self.assertIsNone(qp.opacity(self.desktop, self.window), "not layered at start")
        self.desktop.click_control(self.window, "settingsButton")
        wh.wait_for(lambda: self.height() == UNFOLDED, "the settings panel out")
        left, top, width, height = wh.pixels(wh.layout()["transparencyBar"])
        middle_y = top + height // 2
        right_arrow = (left + width - height // 2, middle_y)
        left_arrow = (left + height // 2, middle_y)
        track_right_of_thumb = (left + width * 2 // 3, middle_y)
        steps = [(right_arrow, 254), (right_arrow, 253), (left_arrow, 254),
                 (track_right_of_thumb, 244), (track_right_of_thumb, 234), (left_arrow, 235)]
        for (x, y), alpha in steps:
            self.desktop.click(self.window, x, y)
            wh.wait_for(lambda: qp.opacity(self.desktop, self.window) == alpha,
                        "the opacity at %d" % alpha)
        # The left end is 255, opaque (wine then drops the property), and no further.
        for alpha in range(236, 256):
            self.desktop.click(self.window, *left_arrow)
            wh.wait_for(lambda: qp.opacity(self.desktop, self.window) in (alpha, None),
                        "the opacity at %d" % alpha)
        self.assertIn(qp.opacity(self.desktop, self.window), (255, None))
        self.desktop.click(self.window, *right_arrow)
        wh.wait_for(lambda: qp.opacity(self.desktop, self.window) == 254, "one step from 255")

    def test_name_box_drops_what_the_name_rules_refuse_as_typed_and_pasted(self):
        name_box = ID["nameBox"]
        self.desktop.click_control(self.window, "clearNameButton")
        wh.wait_for(lambda: qp.controls(self.desktop)[name_box][1] == "", "the name cleared")
        self.desktop.type_text(self.window, "a/b\\c:d*e?f<g>h|i")
        wh.wait_for(lambda: qp.controls(self.desktop)[name_box][1] == "abcdefghi",
                    "the typed name without the refused characters")
        self.desktop.set_clipboard("x*y?zй")
        self.desktop.key(self.window, "ctrl+v")
        wh.wait_for(lambda: qp.controls(self.desktop)[name_box][1] == "abcdefghixyzй",
                    "the pasted name without the refused characters")
        # A paste past the rules' 128 characters keeps what fits.
        self.desktop.set_clipboard("z" * 300)
        self.desktop.key(self.window, "ctrl+v")
        wh.wait_for(lambda: len(qp.controls(self.desktop)[name_box][1]) == 128, "cut to 128")

    def test_wheel_over_the_bar_moves_it(self):
        self.desktop.click_control(self.window, "settingsButton")
        wh.wait_for(lambda: self.height() == UNFOLDED, "the settings panel out")
        x, y = wh.centre(wh.layout()["transparencyBar"])
        self.desktop.click(self.window, x, y, button=5)  # the wheel towards the user
        wh.wait_for(lambda: (qp.opacity(self.desktop, self.window) or 255) < 255,
                    "the opacity down by the wheel")
        lowered = qp.opacity(self.desktop, self.window)
        self.desktop.click(self.window, x, y, button=4)
        wh.wait_for(lambda: (qp.opacity(self.desktop, self.window) or 255) > lowered,
                    "the opacity up by the wheel")

    def test_about_picture_opens_the_about_window_over_the_main_one_and_esc_closes_it(self):
        self.desktop.click_control(self.window, "settingsButton")
        wh.wait_for(lambda: self.height() == UNFOLDED, "the settings panel out")
        self.desktop.click_control(self.window, "aboutButton")
        about = self.program.wait_window("^About Quorvel$")
        self.desktop.key(about, "Escape")
        wh.wait_for(lambda: about not in self.program.windows(), "the About window closed")
        # The main window takes keys again, and gave the focus back to the name box.
        wh.wait_for(lambda: qp.controls(self.desktop)[0][1] == str(ID["nameBox"]),
                    "the focus back in the name box")
        self.assertTrue(self.program.running())

    def test_home_page_key_opens_the_home_page(self):
        self.desktop.key(self.window, "F1")
        wh.wait_for(lambda: self.desktop.opened_addresses() == ["https://quorvel.example.org/"],
                    "the home page handed to the browser")
        self.assertTrue(self.program.running())

    def test_folder_box_cycles_checked_grayed_unchecked(self):
        for expected in (1, 2, 0, 1):
            self.desktop.click_control(self.window, "folderModeBox")
            wh.wait_for(lambda: qp.controls(self.desktop)[ID["folderModeBox"]][3] == expected,
                        "the folder box in state %d" % expected)


class Scaled(wh.WineCase):
    """At 150 % and 200 % the window keeps its twips: every size scales, the pictures too."""

    def test_window_and_fold_scale_with_the_dpi(self):
        for dpi, folded, unfolded, width in ((144, 132, 343, 392), (192, 176, 457, 522)):
            with self.subTest(dpi=dpi):
                qp.set_dpi(self, dpi)
                folder = qp.portable_copy(self.desktop)
                self.desktop.set_clipboard("text")
                program = qp.start(self.desktop, folder)
                window = program.wait_window()
                self.desktop.activate(window)
                self.assertEqual(self.desktop.geometry(window)[2:], (width, folded))
                left, top, w, h = wh.layout()["settingsButton"]
                scale = dpi / 1440
                self.desktop.click(window, round((left + w / 2) * scale),
                                   round((top + h / 2) * scale))
                wh.wait_for(lambda: self.desktop.geometry(window)[3] == unfolded,
                            "unfolded at %d DPI" % dpi)
                self.desktop.key(window, "Escape")
                self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    wh.main()
