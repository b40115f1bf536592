#!/usr/bin/python3
"""The installer as a user meets it: a silent per-user install into the run's fresh prefix, the
installed program saving into Documents, and a silent uninstall that leaves nothing of the
program and everything of the user's; beside it, a portable copy saving into its own folder."""

import filecmp
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_harness as wh  # noqa: E402

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"


def version():
    with open(os.path.join(wh.SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8") as lists:
        return re.search(r"project\(Quorvel VERSION ([0-9.]+)", lists.read()).group(1)


class Installer(wh.WineCase):
    def setUp(self):
        super().setUp()
        self.setup_exe = self.desktop.built("Quorvel-%s-setup.exe" % version())
        if not os.path.isfile(self.setup_exe):
            self.fail("no installer at %s: the windows build makes it (makensis, from nsis)"
                      % self.setup_exe)
        self.install_dir = self.desktop.local_appdata("Programs", "Quorvel")
        self.shortcut = self.desktop.appdata("Microsoft", "Windows", "Start Menu", "Programs",
                                             "Quorvel.lnk")
        self.addCleanup(self.uninstall_leftovers)

    def install(self):
        self.assertEqual(self.desktop.start(self.setup_exe, "/S").wait_exit(), 0)

    def uninstall(self):
        """Runs the uninstaller as the list of programs does; it copies itself away and returns
        before its work is done, so wait for the program's files to go."""
        uninstaller = os.path.join(self.install_dir, "uninstall.exe")
        self.assertEqual(self.desktop.start(uninstaller, "/S").wait_exit(), 0)
        wh.wait_for(lambda: not os.path.exists(uninstaller) and
                    self.desktop.registry_values(UNINSTALL_KEY) is None,
                    "the uninstaller's work done")

    def uninstall_leftovers(self):
        """Leaves the prefix as the next test expects it: nothing installed, no texts about."""
        self.desktop.end_started()
        uninstaller = os.path.join(self.install_dir, "uninstall.exe")
        if os.path.exists(uninstaller):
            self.uninstall()
        shutil.rmtree(self.install_dir, ignore_errors=True)

    def plant_users_files(self):
        """What a user has after using the program: settings, note, journal, texts."""
        planted = {
            self.desktop.appdata("Quorvel", "Quorvel.conf"): "[Settings]\r\nPrefix=Мой-\r\n",
            self.desktop.local_appdata("Quorvel", "append.journal"): "journal",
            self.desktop.documents("Мой-01.01.2027-10.00.00.txt"): "текст\r\n",
        }
        for path, text in planted.items():
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="") as out:
                out.write(text)
        return planted

    def test_silent_install_puts_the_program_its_entries_and_the_uninstaller(self):
        self.assertFalse(os.path.exists(self.install_dir))
        self.assertIsNone(self.desktop.registry_values(UNINSTALL_KEY))
        self.install()
        installed = os.path.join(self.install_dir, "quorvel.exe")
        self.assertTrue(filecmp.cmp(installed, self.desktop.built("quorvel.exe"), shallow=False))
        self.assertTrue(os.path.isfile(os.path.join(self.install_dir, "uninstall.exe")))
        self.assertTrue(os.path.isfile(self.shortcut))
        entry = self.desktop.registry_values(UNINSTALL_KEY)
        self.assertIsNotNone(entry)
        windows_dir = "C:\\users\\%s\\AppData\\Local\\Programs\\Quorvel" % os.path.basename(
            self.desktop.user_folder())
        self.assertEqual(entry.get("DisplayName"), "Quorvel")
        self.assertEqual(entry.get("DisplayVersion"), version())
        self.assertEqual(entry.get("InstallLocation", "").lower(), windows_dir.lower())
        self.assertEqual(entry.get("UninstallString", "").lower(),
                         ('"%s\\uninstall.exe"' % windows_dir).lower())
        self.assertEqual(entry.get("QuietUninstallString", "").lower(),
                         ('"%s\\uninstall.exe" /S' % windows_dir).lower())

    def test_uninstall_leaves_nothing_of_the_program_and_everything_of_the_users(self):
        # A text saved into the program's own folder keeps that folder; without one it goes.
        for text_in_program_folder in (False, True):
            with self.subTest(text_in_program_folder=text_in_program_folder):
                self.install()
                planted = self.plant_users_files()
                own_text = os.path.join(self.install_dir, "Text-01.01.2027-10.00.00.txt")
                if text_in_program_folder:
                    with open(own_text, "w", encoding="utf-8") as out:
                        out.write("kept")
                    planted[own_text] = "kept"
                self.uninstall()
                self.assertFalse(os.path.exists(self.shortcut))
                if text_in_program_folder:
                    self.assertEqual(os.listdir(self.install_dir), [os.path.basename(own_text)])
                else:
                    self.assertFalse(os.path.exists(self.install_dir))
                for path, text in planted.items():
                    with open(path, encoding="utf-8", newline="") as kept:
                        self.assertEqual(kept.read(), text, path)
                self.desktop.reset_user_state()
                if os.path.exists(own_text):
                    os.remove(own_text)
                    os.rmdir(self.install_dir)

    def test_installed_program_saves_into_documents(self):
        self.install()
        text = "installed\nтекст"
        self.desktop.set_clipboard(text)
        program = self.desktop.start(os.path.join(self.install_dir, "quorvel.exe"),
                                     "https://example.org/page")
        window = program.wait_window()
        self.desktop.key(window, "Return")
        self.assertEqual(program.wait_exit(), 0)
        saved = [name for name in os.listdir(self.desktop.documents()) if name.endswith(".txt")]
        self.assertEqual(len(saved), 1, saved)
        self.assertRegex(saved[0], r"^Text-\d\d\.\d\d\.\d{4}-\d\d\.\d\d\.\d\d\.txt$")
        with open(self.desktop.documents(saved[0]), "rb") as record:
            self.assertIn(wh.as_wine_text(text).encode("utf-8"), record.read())
        self.assertEqual([name for name in os.listdir(self.install_dir) if name.endswith(".txt")],
                         [])

    def test_portable_copy_saves_into_its_own_folder(self):
        folder = self.desktop.scratch("portable-копия")
        shutil.copy(self.desktop.built("quorvel.exe"), folder)
        self.desktop.set_clipboard("portable")
        program = self.desktop.start(os.path.join(folder, "quorvel.exe"), "source")
        window = program.wait_window()
        self.desktop.key(window, "Return")
        self.assertEqual(program.wait_exit(), 0)
        saved = [name for name in os.listdir(folder) if name.endswith(".txt")]
        self.assertEqual(len(saved), 1, os.listdir(folder))
        self.assertEqual([name for name in os.listdir(self.desktop.documents())
                          if name.endswith(".txt")], [])


if __name__ == "__main__":
    wh.main()
