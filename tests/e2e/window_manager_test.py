#!/usr/bin/python3
"""The real program's window under one real window manager, driven by real input.

Usage: window_manager_test.py PROGRAM WINDOW_MANAGER (openbox, fluxbox or xfwm4). Starts an
Xvfb of its own with that window manager and runs the program in a home of its own; the window
is used as the hotkey gives it: placed and focused by the window manager, never activated by
the test. Exits 77 when the window manager is not installed. Run it inside a session bus
(dbus-run-session): xfwm4 reads its settings through one.

With QUORVEL_E2E_RESIDENT set (and QUORVEL_LAUNCHER naming the launcher) a resident instance
serves the desktop and every start is the launcher's: each fresh start is an activation, placed
and focused as a new window. The launcher run is a copy with no window program beside it, so a
start that missed the instance fails instead of passing cold.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = ""  # what a start runs: the window program, or the launcher
WINDOW_PROGRAM = ""
RESIDENT = bool(os.environ.get("QUORVEL_E2E_RESIDENT"))
WINDOW_MANAGER = ""
PATIENCE = 30.0  # seconds: the bound for anything waited for
# tests/support/window_manager_ready of the build, named by ctest.
WINDOW_MANAGER_READY = os.environ["QUORVEL_WINDOW_MANAGER_READY"]
FRESH_STARTS = 10  # the window manager's placing races the program's start: lost only in some
FOLDED, UNFOLDED = 88, 229  # the window's heights in pixels: 1320 and 3430 twips

# Window-relative places, in pixels (15 twips to a pixel).
CHEVRON = (250, 78)
FACE = (150, 8)  # the title on the skin: the window's own face
BAR = (92, 128, 161, 13)  # the transparency bar: left, top, width, height

WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "fluxbox": ["fluxbox"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
}


def wait_for(predicate, what):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError("not within %.0f s: %s" % (PATIENCE, what))


class Desktop:
    """An Xvfb, the window manager, and a home of the test's own."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="quorvel-wm-")
        self.processes = []
        for folder in ("home", "config/Quorvel", "runtime", "save"):
            os.makedirs(os.path.join(self.root, folder), exist_ok=True)
        os.chmod(os.path.join(self.root, "runtime"), 0o700)
        read_end, write_end = os.pipe()
        # -noreset: a server resets when its last client leaves, and a client that connects
        # meanwhile is refused. Until the window manager has connected, the test's own polls are
        # the only clients, and a window manager slow to start (xfwm4 under load) met that reset
        # and ended with "cannot open display".
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp", "-noreset"], env=dict(os.environ), pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as display_fd:
            self.display = ":" + display_fd.readline().strip()
        self.env = dict(os.environ)
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                    "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
            self.env.pop(key, None)
        self.env.update({
            "DISPLAY": self.display,
            "HOME": os.path.join(self.root, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
        })
        asan = "detect_leaks=0:strict_string_checks=0"
        inherited = os.environ.get("ASAN_OPTIONS")
        self.env["ASAN_OPTIONS"] = inherited + ":" + asan if inherited else asan
        try:
            manager = self.start(WINDOW_MANAGERS[WINDOW_MANAGER])

            def managing():
                if manager.poll() is not None:
                    raise AssertionError("%s ended with %d before managing the screen"
                                         % (WINDOW_MANAGER, manager.returncode))
                return "window id" in self.tool(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])
            wait_for(managing, WINDOW_MANAGER + " managing the screen")
            # Announced is not yet mapping: a window mapped in between can stay unmapped.
            ready = subprocess.run([WINDOW_MANAGER_READY, str(int(PATIENCE))], env=self.env,
                                   capture_output=True, text=True, timeout=PATIENCE + 10)
            if ready.returncode != 0:
                raise AssertionError(ready.stderr.strip() or "the window manager maps no window")
        except BaseException:
            self.print_log("Xvfb")
            self.print_log(WINDOW_MANAGERS[WINDOW_MANAGER][0])
            self.close()
            raise
        self.settings = os.path.join(self.root, "config/Quorvel/Quorvel.conf")
        self.save_folder = os.path.join(self.root, "save") + "/"
        self.resident = None
        if RESIDENT:
            self.start_resident()

    def start_resident(self):
        global PROGRAM
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "quorvel", "resident-x" + self.display)
        self.resident = self.start([WINDOW_PROGRAM, "--resident"])
        try:
            wait_for(lambda: os.path.exists(socket) or self.resident.poll() is not None,
                     "the resident instance listening")
            if self.resident.poll() is not None:
                raise AssertionError("the resident instance ended with %d"
                                     % self.resident.returncode)
        except BaseException:
            self.print_log(os.path.basename(WINDOW_PROGRAM))
            self.close()
            raise
        os.makedirs(os.path.join(self.root, "launcher"))
        PROGRAM = os.path.join(self.root, "launcher", "quorvel")
        shutil.copy(os.environ["QUORVEL_LAUNCHER"], PROGRAM)
        # A busy machine may take a while to answer: the launcher is to reach it all the same.
        self.env["QUORVEL_RESIDENT_WAIT_MS"] = "5000"

    def window_pid(self, program):
        """The process whose window a start shows: in a resident session, the instance's."""
        return self.resident.pid if self.resident is not None else program.pid

    def start(self, argv, env=None, **kwargs):
        with open(os.path.join(self.root, os.path.basename(argv[0]) + ".log"), "ab") as log:
            process = subprocess.Popen(argv, stdout=log, stderr=log, env=env or self.env,
                                       start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def print_log(self, name):
        """Copies a process's log to stderr: the temp root goes with the desktop."""
        try:
            with open(os.path.join(self.root, name + ".log"), errors="replace") as log:
                sys.stderr.write("--- %s's log ---\n%s--- end of %s's log ---\n"
                                 % (name, log.read(), name))
        except OSError as error:
            sys.stderr.write("no log of %s: %s\n" % (name, error))

    def tool(self, argv):
        done = subprocess.run(argv, capture_output=True, env=self.env, timeout=PATIENCE)
        return done.stdout.decode(errors="replace")

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


DESKTOP = None


def setUpModule():
    global DESKTOP
    # Everything on one core, as on a busy machine: the window manager and the program take
    # turns, and the program reads its place in the middle of the window manager's placing far
    # more often.
    os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})
    DESKTOP = Desktop()


def tearDownModule():
    DESKTOP.close()


class WindowCase(unittest.TestCase):
    launches = 0

    def launch(self, settings=""):
        with open(DESKTOP.settings, "w") as store:
            store.write("[Settings]\nPathSave=%s\n%s" % (DESKTOP.save_folder, settings))
        # A launch id, as a desktop's launcher hands one to what it starts.
        WindowCase.launches += 1
        self.program = DESKTOP.start([PROGRAM, "https://example.org/page"], env=dict(
            DESKTOP.env, DESKTOP_STARTUP_ID="quorvel-test-%d-%d" % (os.getpid(),
                                                                   WindowCase.launches)))
        self.addCleanup(self.end_program, self.program)
        self.window = int(wait_for(self.program_window, "the program's window").split()[0])
        # Focused by the window manager as it maps the window: no tool activates it.
        wait_for(lambda: self.focused() == self.window, "the window focused")
        return self.window

    def program_window(self):
        found = DESKTOP.tool(["xdotool", "search", "--onlyvisible", "--pid",
                              str(DESKTOP.window_pid(self.program)), "--name", "^Quorvel$"])
        return found.strip()

    def end_program(self, program):
        if program.poll() is None:
            program.kill()
        program.wait()
        if DESKTOP.resident is not None:
            # A killed launcher ends the activation: its window goes before the next start.
            wait_for(lambda: not self.program_window(), "the activation's window gone")

    def focused(self):
        text = DESKTOP.tool(["xdotool", "getwindowfocus"]).strip()
        return int(text) if text.isdigit() else 0

    def geometry(self, window=None):
        text = DESKTOP.tool(["xdotool", "getwindowgeometry", "--shell",
                             str(window or self.window)])
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        return tuple(int(values.get(key, -1)) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def placed(self):
        """The window's place once the window manager has put it off the corner it maps at."""
        def place():
            x, y, _, height = self.geometry()
            return (x, y) if (x, y) != (0, 0) and height == FOLDED else None
        return wait_for(place, "the window placed")

    def key(self, keys):
        DESKTOP.tool(["xdotool", "key", "--clearmodifiers", keys])

    def click(self, x, y, button="1"):
        DESKTOP.tool(["xdotool", "mousemove", "--window", str(self.window), str(x), str(y),
                      "click", button])

    def stored(self, key):
        try:
            with open(DESKTOP.settings, encoding="utf-8") as store:
                for line in store:
                    if line.startswith(key + "="):
                        return line.strip().split("=", 1)[1]
        except FileNotFoundError:
            pass
        return None

    def unfold_and_expect_place(self, unfold, place):
        unfold()
        wait_for(lambda: self.geometry()[3] == UNFOLDED, "the window unfolded")
        self.assertEqual(self.geometry()[:2], place)


class Fold(WindowCase):
    """A fold changes the height only: the window stays where it is."""

    def test_a_fold_after_a_fresh_start_keeps_the_place(self):
        unfolds = [lambda: self.key("ctrl+comma"), lambda: self.key("ctrl+n"),
                   lambda: self.click(*CHEVRON)]
        for start in range(FRESH_STARTS):
            with self.subTest(start=start):
                self.launch()
                try:
                    place = self.placed()
                    self.unfold_and_expect_place(unfolds[start % len(unfolds)], place)
                    self.key("ctrl+comma")  # folds again
                    wait_for(lambda: self.geometry()[3] == FOLDED, "the window folded")
                    self.assertEqual(self.geometry()[:2], place)
                finally:
                    self.end_program(self.program)

    def test_a_fold_after_a_drag_keeps_the_dragged_place(self):
        self.launch()
        x, y = self.placed()
        DESKTOP.tool(["xdotool", "mousemove", "--window", str(self.window), str(FACE[0]),
                      str(FACE[1]), "mousedown", "1"])
        # Up and to the left: the unfolded window stays well inside the screen.
        DESKTOP.tool(["xdotool", "mousemove_relative", "--sync", "--", "-60", "-40"])
        DESKTOP.tool(["xdotool", "mousemove_relative", "--sync", "--", "-60", "-40"])
        DESKTOP.tool(["xdotool", "mouseup", "1"])
        dragged = wait_for(lambda: self.geometry()[:2] if self.geometry()[:2] != (x, y)
                           else None, "the window dragged")
        self.unfold_and_expect_place(lambda: self.key("ctrl+comma"), dragged)


class TransparencyBar(WindowCase):
    """The bar under the mouse: 255 at its left end, 32 at its right."""

    def opacity(self):
        text = DESKTOP.tool(["xprop", "-id", str(self.window), "_NET_WM_WINDOW_OPACITY"])
        if "=" not in text:
            return 255  # no property: opaque
        return round(int(text.split("=")[1].strip()) * 255 / 0xFFFFFFFF)

    def expect(self, alpha, what):
        wait_for(lambda: self.stored("Transp") == str(alpha) and self.opacity() == alpha,
                 "%s: Transp and the window's opacity %d (now %s, %s)"
                 % (what, alpha, self.stored("Transp"), self.opacity()))

    def test_clicks_and_a_drag_move_the_value_towards_the_mouse(self):
        self.launch()
        self.placed()
        self.key("ctrl+comma")
        wait_for(lambda: self.geometry()[3] == UNFOLDED, "the settings panel")
        left, top, width, height = BAR
        middle = top + height // 2
        left_arrow, right_arrow = left + 3, left + width - 4
        self.click(right_arrow, middle)
        self.expect(254, "the right arrow")
        self.click(left_arrow, middle)
        self.expect(255, "the left arrow")
        self.click(left_arrow, middle)
        self.click(left + width * 3 // 4, middle)  # the track right of the thumb at the left
        self.expect(245, "the left arrow at 255, then the track right of the thumb")
        # The thumb, near the left end, dragged to the right end.
        DESKTOP.tool(["xdotool", "mousemove", "--window", str(self.window), str(left + 24),
                      str(middle), "mousedown", "1"])
        DESKTOP.tool(["xdotool", "mousemove", "--window", str(self.window), str(left + 80),
                      str(middle)])
        DESKTOP.tool(["xdotool", "mousemove", "--window", str(self.window),
                      str(left + width + 20), str(middle), "mouseup", "1"])
        self.expect(32, "the thumb dragged to the right end")
        self.click(left + width // 4, middle)  # the track left of the thumb at the right
        self.expect(42, "the track left of the thumb")
        self.click(right_arrow, middle)
        self.expect(41, "the right arrow")
        self.click(left + width // 2, middle, button="4")  # the wheel
        wait_for(lambda: self.stored("Transp") not in ("41", None), "the wheel")
        # A press held on the track left of the thumb repeats towards the left end.
        start = int(self.stored("Transp"))
        DESKTOP.tool(["xdotool", "mousemove", "--window", str(self.window), str(left + 16),
                      str(middle), "mousedown", "1"])
        try:
            wait_for(lambda: int(self.stored("Transp")) >= start + 20, "the held press repeating")
        finally:
            DESKTOP.tool(["xdotool", "mouseup", "1"])
        # The last step may land after the release was sent: the settled value, in steps of ten.
        held = wait_for(lambda: self.opacity() == int(self.stored("Transp")) and self.opacity(),
                        "the opacity following the held press")
        self.assertEqual((held - start) % 10 if held < 255 else 0, 0, (start, held))


class AboutWindow(WindowCase):
    """A dialog-like window: a close button, and neither minimise nor maximise asked for."""

    def test_about_asks_for_close_and_move_only(self):
        self.launch()
        self.placed()
        self.key("shift+F1")
        about = wait_for(lambda: DESKTOP.tool(["xdotool", "search", "--onlyvisible", "--name",
                                               "^About Quorvel$"]).split(),
                         "the About window")[0]
        # What every window manager reads: flags, functions, decorations. The functions are
        # given, and they are close and move (resize, on a window of one size, is moot).
        hints = wait_for(lambda: DESKTOP.tool(["xprop", "-id", about, "_MOTIF_WM_HINTS"])
                         .partition("=")[2], "its Motif hints")
        flags, functions = [int(field, 0) for field in hints.replace(",", " ").split()][:2]
        minimise, maximise, close = 0x08, 0x10, 0x20
        self.assertTrue(flags & 0x1, "functions not given: every function offered; " + hints)
        self.assertEqual(functions & (minimise | maximise), 0, hints)
        self.assertTrue(functions & close, hints)
        actions = wait_for(lambda: DESKTOP.tool(["xprop", "-id", about,
                                                 "_NET_WM_ALLOWED_ACTIONS"]).partition("=")[2],
                           "its allowed actions")
        self.assertNotIn("_NET_WM_ACTION_MAXIMIZE", actions)
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        # openbox offers minimise on every utility and dialog window whatever the window asks
        # (the About window puts itself back when minimised); the others follow the hints.
        if WINDOW_MANAGER != "openbox":
            self.assertNotIn("_NET_WM_ACTION_MINIMIZE", actions)


if __name__ == "__main__":
    PROGRAM = WINDOW_PROGRAM = sys.argv.pop(1)
    WINDOW_MANAGER = sys.argv.pop(1)
    if shutil.which(WINDOW_MANAGERS[WINDOW_MANAGER][0]) is None:
        print("SKIP: %s is not installed (tools/deps.sh installs it)" % WINDOW_MANAGER)
        sys.exit(77)
    unittest.main()
