#!/usr/bin/python3
"""The real program as a screen reader sees it, through AT-SPI.

Runs inside a private session bus (dbus-run-session): starts an Xvfb with openbox, the
accessibility bus, a clipboard owner and the program, then walks the program's tree with
pyatspi. Every showing control must have a role and a name, and the picture buttons' press
actions must do what their names say.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

pyatspi = None  # imported once the accessibility bus runs: it keeps the first bus it finds
DESKTOP = None

PROGRAM = ""
PATIENCE = 30.0  # seconds: the bound for anything waited for
# tests/support/window_manager_ready of the build, named by ctest.
WINDOW_MANAGER_READY = os.environ["QUORVEL_WINDOW_MANAGER_READY"]
CLIPBOARD_TEXT = "a11y text on the clipboard"
FOLDED, UNFOLDED = 88, 229  # the window's heights in pixels: 1320 and 3430 twips

# The picture buttons by object name, and their names in the program's Russian.
PICTURE_BUTTONS = {
    "aboutButton": "О программе",
    "closeButton": "Закрыть",
    "settingsButton": "Настройки",
    "clearNameButton": "Очистить имя",
    "pasteNameButton": "Вставить имя из буфера обмена",
    "saveButton": "Сохранить",
    "homePageButton": "Домашняя страница",
    "notePadButton": "Блокнот",
}


# What the About window's picture and its three boxes are called, by the language of the texts.
ABOUT_PICTURE = {"ru": "Закат над озером среди елей", "en": "Sunset over a lake among fir trees"}
ABOUT_GROUPS = {"ru": ["Версия", "Автор", "Ссылки"], "en": ["Version", "Author", "Links"]}


def wait_for(predicate, what):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        try:
            value = predicate()
        except Exception:  # the tree may change under the walk
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("not within %.0f s: %s" % (PATIENCE, what))


def walk(node, fresh=True):
    if fresh:
        node.clear_cache()  # what the client keeps lags behind the program's shows and hides
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, fresh=False)


def inside_text_box(node):
    """The viewport and scroll bar holders of a text box are its parts, not controls."""
    parent = node.parent
    while parent is not None:
        if parent.getRole() == pyatspi.ROLE_TEXT:
            return True
        parent = parent.parent
    return False


def showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    assert "Press" in names or "press" in names, (node.name, names)
    index = names.index("Press") if "Press" in names else names.index("press")
    assert action.doAction(index)


class Desktop:
    """An X server, a window manager, the accessibility bus and a home of the test's own."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="quorvel-a11y-")
        self.processes = []
        read_end, write_end = os.pipe()
        # -noreset: by default the server resets whenever its last client leaves and refuses
        # those that connect meanwhile (a probe leaving before openbox came).
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as display_fd:
            self.display = ":" + display_fd.readline().strip()
        for folder in ("home", "config/Quorvel", "runtime", "save"):
            os.makedirs(os.path.join(self.root, folder), exist_ok=True)
        os.chmod(os.path.join(self.root, "runtime"), 0o700)
        self.env = dict(os.environ)
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"):
            self.env.pop(key, None)
        self.env.update({
            "DISPLAY": self.display,
            "HOME": os.path.join(self.root, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
        })
        # Under a sanitizer the program checks for leaks itself when it ends; Qt's allocations
        # freed at exit are not its leaks.
        asan = "detect_leaks=1:leak_check_at_exit=0:strict_string_checks=0"
        inherited = os.environ.get("ASAN_OPTIONS")
        self.env["ASAN_OPTIONS"] = inherited + ":" + asan if inherited else asan
        os.environ.update(self.env)
        self.start(["openbox", "--sm-disable"])
        # The program's window is mapped only once openbox maps windows: one mapped before can
        # stay unmapped.
        ready = subprocess.run([WINDOW_MANAGER_READY, str(int(PATIENCE))], env=self.env,
                               capture_output=True, text=True, timeout=PATIENCE + 10)
        if ready.returncode != 0:
            raise AssertionError(ready.stderr.strip() or "openbox maps no window")
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.save_folder = os.path.join(self.root, "save") + "/"

    def start(self, argv, **kwargs):
        log = open(os.path.join(tempfile.gettempdir() if not hasattr(self, "root") else self.root,
                                os.path.basename(argv[0]) + ".log"), "ab")
        kwargs.setdefault("env", getattr(self, "env", None))
        process = subprocess.Popen(argv, stdout=log, stderr=log, **kwargs)
        self.processes.append(process)
        return process

    def own_clipboard(self, text):
        def start_owner():
            with open(os.path.join(self.root, "xclip.log"), "ab") as log:
                owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"],
                                         stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                         stderr=log, env=self.env)
            owner.stdin.write(text.encode())
            owner.stdin.close()
            self.processes.append(owner)
            return owner

        owner = [start_owner()]

        def owned():
            # An owner that ended before it held the clipboard (its say is in xclip.log) is
            # started again.
            if owner[0].poll() is not None:
                owner[0] = start_owner()
            return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                                  env=self.env).stdout == text.encode()
        try:
            wait_for(owned, "the clipboard owner")
        except AssertionError as error:
            with open(os.path.join(self.root, "xclip.log"), errors="replace") as log:
                raise AssertionError("%s\n%s" % (error, log.read()[-2000:])) from None

    def close(self):
        # Ended gently first: the accessibility bus launcher, killed, leaves its bus behind.
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
            process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def setUpModule():
    global DESKTOP, pyatspi
    DESKTOP = Desktop()
    DESKTOP.own_clipboard(CLIPBOARD_TEXT)
    import pyatspi as client
    pyatspi = client


def tearDownModule():
    DESKTOP.close()


class ProgramCase(unittest.TestCase):
    """The program started afresh for each test, over the module's desktop."""

    def setUp(self):
        self.desktop = DESKTOP
        with open(os.path.join(self.desktop.root, "config/Quorvel/Quorvel.conf"), "w") as store:
            store.write("[Settings]\nPathSave=%s\n" % self.path_save())
        for name in os.listdir(self.desktop.save_folder):
            os.remove(os.path.join(self.desktop.save_folder, name))
        env = dict(self.desktop.env)
        if self.locale() is not None:
            env.update({"LANG": self.locale(), "LC_ALL": self.locale(), "LANGUAGE": ""})
        self.program = self.desktop.start([PROGRAM, "https://example.org/page"], env=env)
        self.addCleanup(self.end_program)
        self.app = wait_for(self.find_application, "the program on the accessibility bus")
        self.window = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_FRAME),
                               "the main window as a frame")

    def path_save(self):
        return self.desktop.save_folder

    def locale(self):
        return None

    def end_program(self):
        if self.program.poll() is None:
            self.program.kill()
        self.program.wait()

    def find_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.program.pid:
                return app
        return None

    def find(self, root, role=None, name=None):
        for node in walk(root):
            if (role is None or node.getRole() == role) and (name is None or node.name == name):
                return node
        return None

    def button(self, object_name):
        node = self.find(self.window, role=pyatspi.ROLE_PUSH_BUTTON,
                         name=PICTURE_BUTTONS[object_name])
        self.assertIsNotNone(node, object_name)
        return node

    def button_named(self, name):
        node = self.find(self.window, role=pyatspi.ROLE_PUSH_BUTTON, name=name)
        self.assertIsNotNone(node, name)
        return node

    def height(self):
        self.window.clear_cache()
        return self.window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height

    def name_box(self):
        return self.find(self.window, role=pyatspi.ROLE_TEXT, name="Имя файла")

    def open_about(self):
        press(self.button_named(self.about_button_name()))
        about = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG), "the About dialog")
        wait_for(lambda: showing(about), "the About dialog shown")
        return about

    def about_button_name(self):
        return PICTURE_BUTTONS["aboutButton"]

    def assert_about_named_in(self, language):
        """About's picture and boxes carry their names in the language; the rest as they are."""
        about = self.open_about()
        self.assertEqual(about.name, "About Quorvel")
        self.assert_every_showing_control_named(about)
        shown = [node for node in walk(about) if node is not about and showing(node)]
        pictures = [node.name for node in shown if node.getRole() == pyatspi.ROLE_IMAGE]
        self.assertEqual(pictures, [ABOUT_PICTURE[language]])
        groups = [node.name for node in shown if node.getRole() == pyatspi.ROLE_PANEL]
        self.assertEqual(groups, ABOUT_GROUPS[language])
        # Each box holds its lines: the version, the author, the two links.
        inside = [[child.getRole() for child in walk(node, fresh=False) if child is not node]
                  for node in shown if node.getRole() == pyatspi.ROLE_PANEL]
        self.assertEqual(inside, [[pyatspi.ROLE_LABEL], [pyatspi.ROLE_LABEL],
                                  [pyatspi.ROLE_LINK, pyatspi.ROLE_LINK]])
        ok = self.find(about, role=pyatspi.ROLE_PUSH_BUTTON, name="OK")
        self.assertIsNotNone(ok)
        press(ok)
        wait_for(lambda: not showing(about), "the About dialog closed")
        wait_for(lambda: self.window.getState().contains(pyatspi.STATE_SENSITIVE),
                 "the main window taking input again")

    def assert_every_showing_control_named(self, root):
        unnamed = []
        for node in walk(root):
            if node is root or not showing(node):
                continue
            role = node.getRole()
            if role == pyatspi.ROLE_FILLER and inside_text_box(node):
                continue
            if role in (pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN) or not node.name:
                unnamed.append("%s %r" % (node.getRoleName(), node.name))
        self.assertEqual(unnamed, [])



class ScreenReaderView(ProgramCase):
    def test_window_is_a_frame_named_quorvel(self):
        self.assertEqual(self.window.name, "Quorvel")

    def test_every_showing_control_has_a_role_and_a_name(self):
        self.assert_every_showing_control_named(self.window)
        press(self.button("settingsButton"))  # the settings panel
        wait_for(lambda: self.height() == UNFOLDED, "the settings panel")
        self.assert_every_showing_control_named(self.window)
        press(self.button("settingsButton"))
        wait_for(lambda: self.height() == FOLDED, "folded")
        press(self.button("notePadButton"))  # the note pad
        wait_for(lambda: showing(self.find(self.window, name="Заметки")), "the note pad")
        self.assertEqual(self.height(), UNFOLDED)
        self.assert_every_showing_control_named(self.window)

    def test_controls_carry_their_roles_and_names(self):
        for object_name, name in PICTURE_BUTTONS.items():
            self.assertIsNotNone(self.find(self.window, pyatspi.ROLE_PUSH_BUTTON, name), name)
        expected = [
            (pyatspi.ROLE_CHECK_BOX, "Источник"),
            (pyatspi.ROLE_CHECK_BOX, "Папка"),
            (pyatspi.ROLE_CHECK_BOX, "Звуки"),
            (pyatspi.ROLE_TEXT, "Имя файла"),
            (pyatspi.ROLE_TEXT, "Префикс имени файла"),
            (pyatspi.ROLE_TEXT, "Путь сохранения файлов"),
            (pyatspi.ROLE_SCROLL_BAR, "Прозрачность"),
        ]
        for role, name in expected:
            self.assertIsNotNone(self.find(self.window, role, name), name)
        bar = self.find(self.window, pyatspi.ROLE_SCROLL_BAR, "Прозрачность")
        value = bar.queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue, value.currentValue),
                         (32.0, 255.0, 255.0))

    def test_clear_and_paste_act_on_the_name_box(self):
        press(self.button("clearNameButton"))
        wait_for(lambda: self.name_box().queryText().characterCount == 0, "a cleared name")
        press(self.button("pasteNameButton"))
        text = self.name_box().queryText()
        wait_for(lambda: text.getText(0, -1) == CLIPBOARD_TEXT, "the pasted name")

    def test_about_opens_as_a_dialog_with_links(self):
        press(self.button("aboutButton"))
        about = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG), "the About dialog")
        wait_for(lambda: showing(about), "the About dialog shown")
        self.assertTrue(about.name)
        links = [node for node in walk(about) if node.getRole() == pyatspi.ROLE_LINK]
        self.assertEqual(len(links), 2)
        for link in links:
            self.assertTrue(link.name)
            action = link.queryAction()
            self.assertIn("Press", [action.getName(i) for i in range(action.nActions)])
        press(self.find(about, role=pyatspi.ROLE_PUSH_BUTTON, name="OK"))
        wait_for(lambda: not showing(about), "the About dialog closed")

    def test_every_showing_control_of_about_has_a_role_and_a_name(self):
        self.assert_about_named_in("ru")

    def test_save_files_the_text_and_ends(self):
        press(self.button("saveButton"))
        self.assertEqual(self.program.wait(timeout=PATIENCE), 0)
        files = os.listdir(self.desktop.save_folder)
        self.assertEqual(len(files), 1, files)
        with open(os.path.join(self.desktop.save_folder, files[0]), "rb") as saved:
            self.assertIn(CLIPBOARD_TEXT.encode(), saved.read())

    def test_close_ends_the_program(self):
        press(self.button("closeButton"))
        self.assertEqual(self.program.wait(timeout=PATIENCE), 0)


class FoldedStates(ProgramCase):
    """What is out of sight is not showing; the read-only folder box is read-only."""

    PANEL = [("Префикс имени файла", "ROLE_TEXT"), ("Прозрачность", "ROLE_SCROLL_BAR"),
             ("Звуки", "ROLE_CHECK_BOX"), ("Путь сохранения файлов", "ROLE_TEXT")]

    def panel_controls(self):
        controls = [self.find(self.window, getattr(pyatspi, role), name)
                    for name, role in self.PANEL]
        self.assertNotIn(None, controls)
        return controls

    def states_of(self, node):
        node.clear_cache()
        return node.getState()

    def test_controls_of_a_folded_part_are_not_showing(self):
        note = self.find(self.window, name="Заметки")
        self.assertIsNotNone(note)
        wait_for(lambda: self.height() == FOLDED, "folded at start")
        for node in self.panel_controls() + [note]:
            self.assertFalse(self.states_of(node).contains(pyatspi.STATE_SHOWING), node.name)
        press(self.button("settingsButton"))  # the settings panel
        wait_for(lambda: self.height() == UNFOLDED, "the settings panel")
        for node in self.panel_controls():
            wait_for(lambda: self.states_of(node).contains(pyatspi.STATE_SHOWING),
                     node.name + " showing on the panel")
        self.assertFalse(self.states_of(note).contains(pyatspi.STATE_SHOWING))
        press(self.button("notePadButton"))  # folds
        wait_for(lambda: self.height() == FOLDED, "folded again")
        for node in self.panel_controls():
            wait_for(lambda: not self.states_of(node).contains(pyatspi.STATE_SHOWING),
                     node.name + " out of sight")
        press(self.button("notePadButton"))  # the note pad
        wait_for(lambda: self.states_of(note).contains(pyatspi.STATE_SHOWING), "the note pad")
        press(self.button("notePadButton"))  # folds, the focus staying in the note
        wait_for(lambda: not self.states_of(note).contains(pyatspi.STATE_SHOWING),
                 "the note pad out of sight")

    def test_the_read_only_folder_box_is_read_only(self):
        box = self.find(self.window, pyatspi.ROLE_TEXT, "Путь сохранения файлов")
        self.assertIsNotNone(box)
        states = self.states_of(box)
        self.assertFalse(states.contains(pyatspi.STATE_EDITABLE))
        self.assertTrue(states.contains(pyatspi.STATE_READ_ONLY))
        name_box = self.find(self.window, pyatspi.ROLE_TEXT, "Имя файла")
        self.assertTrue(self.states_of(name_box).contains(pyatspi.STATE_EDITABLE))


class Descriptions(ProgramCase):
    """What a screen reader reads as a control's description: what it is for, then its keys."""

    def test_every_description_with_keys_names_its_control_first(self):
        press(self.button("settingsButton"))
        wait_for(lambda: self.height() == UNFOLDED, "the settings panel")
        with_keys = {}
        for node in walk(self.window):
            description = node.description or ""
            if description.endswith(")") and "(" in description:
                with_keys[node.name] = description
        for name in ("Префикс имени файла", "Прозрачность", "Звуки", "Настройки"):
            self.assertIn(name, with_keys)
        for name, description in with_keys.items():
            what = description[:description.rindex("(")].strip()
            self.assertTrue(what, "%s: %r" % (name, description))
            self.assertEqual(what, name, description)


class FailedSave(ProgramCase):
    """A save into a folder that is gone tells the screen reader so, not only with a beep."""

    def path_save(self):
        return os.path.join(self.desktop.root, "gone") + "/"

    def test_a_failed_save_sends_its_text(self):
        from gi.repository import Atspi, GLib

        descriptions = []

        def heard(event):
            if event.type.endswith("accessible-description") and event.source is not None:
                descriptions.append(event.source.description)

        listener = Atspi.EventListener.new(heard)
        listener.register("object:property-change:accessible-description")
        self.addCleanup(listener.deregister, "object:property-change:accessible-description")
        press(self.button("saveButton"))
        context = GLib.MainContext.default()

        def heard_one():
            context.iteration(False)
            return any(descriptions)

        wait_for(heard_one, "the failure's text")
        self.assertTrue(any("gone/" in text for text in descriptions), descriptions)
        self.assertIsNone(self.program.poll())
        self.assertEqual(os.listdir(self.desktop.save_folder), [])

    def test_a_failed_save_shows_an_alert_naming_the_folder(self):
        press(self.button("saveButton"))
        app = self.find_application()

        def alert():
            for node in walk(app):
                if node.getRole() == pyatspi.ROLE_ALERT and "gone/" in (node.name or ""):
                    return node
            return None

        balloon = wait_for(alert, "an alert naming the folder")
        self.assertTrue(showing(balloon))
        self.assertIsNone(self.program.poll())


def has_cyrillic(text):
    return any("\u0400" <= c <= "\u04ff" for c in text or "")


class EnglishTexts(ProgramCase):
    """A locale without a translation of its own gets English, not Russian."""

    def locale(self):
        return "de_DE.UTF-8"

    def test_no_russian_text_shows(self):
        press(self.button_named("Settings"))
        wait_for(lambda: self.height() == UNFOLDED, "the settings panel")
        russian = []
        for node in walk(self.window):
            if not showing(node):
                continue
            texts = [node.name, node.description]
            if node.getRole() != pyatspi.ROLE_TEXT:  # the name box's content aside
                try:
                    texts.append(node.queryText().getText(0, -1))
                except NotImplementedError:
                    pass
            russian += [text for text in texts if has_cyrillic(text)]
        self.assertEqual(russian, [])
        self.assertIsNotNone(self.find(self.window, pyatspi.ROLE_LABEL, "File name prefix"))

    def about_button_name(self):
        return "About"

    def test_about_is_named_in_english(self):
        self.assert_about_named_in("en")


class EnglishLocale(EnglishTexts):
    def locale(self):
        return "en_US.UTF-8"


class RussianTexts(ProgramCase):
    """Under a Russian locale, and where no translation matches, the texts are as written."""

    def locale(self):
        return "ru_RU.UTF-8"

    def test_the_panel_shows_its_russian_texts_exactly(self):
        expected = [
            (pyatspi.ROLE_LABEL, "Настройки:"),
            (pyatspi.ROLE_LABEL, "Префикс имени файла"),
            (pyatspi.ROLE_LABEL, "Прозрачность"),
            (pyatspi.ROLE_CHECK_BOX, "Звуки"),
            (pyatspi.ROLE_CHECK_BOX, "Поверх всех окон"),
            (pyatspi.ROLE_CHECK_BOX, "Вставлять время и дату"),
            (pyatspi.ROLE_LABEL, "Путь сохранения файлов"),
        ]
        for role, name in expected:
            self.assertIsNotNone(self.find(self.window, role, name), name)
        folder_button = self.find(self.window, pyatspi.ROLE_PUSH_BUTTON,
                                  "Выбрать папку сохранения файлов")
        self.assertIsNotNone(folder_button)
        self.assertTrue(folder_button.description.startswith("Выбрать папку сохранения файлов"))

    def test_about_is_named_in_russian(self):
        self.assert_about_named_in("ru")


class CLocaleTexts(RussianTexts):
    def locale(self):
        return "C.UTF-8"


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
