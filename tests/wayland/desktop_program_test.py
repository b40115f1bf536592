#!/usr/bin/python3
"""The real program under a headless KWin or mutter: desktop_program_test.py COMPOSITOR PROGRAM.

Runs inside in_sandbox.sh and a private session bus (dbus-run-session). Each case starts the
compositor afresh, a clipboard owner and the program, natively or under Xwayland. Neither
compositor takes wtype's keys: the save picture is pressed through AT-SPI (one accessibility bus
for the run), or Enter typed through XTest into Xwayland or mutter's remote desktop keyboard.
The record filed must hold the clipboard's text of the start, never an empty one; on mutter, with
the window kept from the focus at the start, the text of its first focus.

With QUORVEL_E2E_RESIDENT set (and QUORVEL_LAUNCHER naming the launcher) every start of the
program is the launcher's, and a resident instance started with that start's environment shows
the window: each case then meets an activation, and only that instance's window counts.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PATIENCE = 30.0  # seconds: the bound for anything waited for
SOCKET = "wayland-quorvel"
START_TEXT = "текст at start 🙂"
LATER_TEXT = "copied after the window showed"
NAME_BOX_NAMES = ("Имя файла", "File name")  # the name box's accessible name, by language
COMPOSITOR = ""
PROGRAM = ""  # what a case starts as quorvel: the window program, or the launcher
WINDOW_PROGRAM = ""
GRAB = ""
RESIDENT = bool(os.environ.get("QUORVEL_E2E_RESIDENT"))
pyatspi = None  # imported once the accessibility bus runs
ACCESSIBILITY_BUS = None


def wait_for(predicate, what):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        try:
            value = predicate()
        except Exception:  # the tree, the bus or the display may not be there yet
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("not within %.0f s: %s" % (PATIENCE, what))


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


class Desktop:
    """One compositor with its Xwayland, the accessibility bus and a home of the case's own."""

    def __init__(self, compositor, unfocused_windows=False, window_rule=None):
        self.unfocused_windows = unfocused_windows
        self.window_rule = window_rule
        self.root = tempfile.mkdtemp(prefix="quorvel-%s-" % compositor)
        self.processes = []
        self.remote_desktop = None
        for folder in ("home", "config/Quorvel", "runtime", "save"):
            os.makedirs(os.path.join(self.root, folder), exist_ok=True)
        self.runtime = os.path.join(self.root, "runtime")
        os.chmod(self.runtime, 0o700)
        self.save_folder = os.path.join(self.root, "save") + "/"
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM")}
        self.env.update({
            "HOME": os.path.join(self.root, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"),
            "XDG_RUNTIME_DIR": self.runtime,
            # No GPU: both compositors render in software.
            "LIBGL_ALWAYS_SOFTWARE": "1",
        })
        self.old_x_sockets = set(os.listdir("/tmp/.X11-unix"))
        try:
            getattr(self, "start_" + compositor)()
            wait_for(lambda: os.path.exists(os.path.join(self.runtime, SOCKET)),
                     "the Wayland socket")
        except BaseException:
            self.close()
            raise
        self.env["WAYLAND_DISPLAY"] = SOCKET
        self.env.update({
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
        })
        # Under a sanitizer the program checks for leaks itself when it ends.
        asan = "detect_leaks=1:leak_check_at_exit=0:strict_string_checks=0"
        inherited = os.environ.get("ASAN_OPTIONS")
        self.env["ASAN_OPTIONS"] = inherited + ":" + asan if inherited else asan

    def start_kwin(self):
        # kwin_wayland carries a file capability that the sandbox's bounding set lacks, so exec
        # of the installed file fails; a copy carries none.
        binary = os.path.join(self.root, "kwin_wayland")
        shutil.copy("/usr/bin/kwin_wayland", binary)
        # OpenGL through llvmpipe: KWin's screenshot service needs it.
        if self.unfocused_windows:
            # A window rule keeps the program's window from the focus: its snapshot must not
            # wait for it.
            with open(os.path.join(self.root, "config", "kwinrulesrc"), "w") as config:
                config.write("[General]\ncount=1\nrules=1\n\n[1]\nDescription=unfocused\n"
                             "wmclass=quorvel\nwmclassmatch=1\n"
                             "acceptfocus=false\nacceptfocusrule=2\n")
        if self.window_rule is not None:
            # The rule file a user imports holds the rules as groups; kwinrulesrc lists them.
            with open(self.window_rule) as rule, \
                    open(os.path.join(self.root, "config", "kwinrulesrc"), "w") as config:
                groups = [line.strip()[1:-1] for line in rule if line.startswith("[")]
                rule.seek(0)
                config.write("[General]\ncount=%d\nrules=%s\n\n" % (len(groups), ",".join(groups)))
                config.write(rule.read())
        self.start([binary, "--virtual", "--no-lockscreen", "--xwayland", "--socket", SOCKET,
                    "--width", "1024", "--height", "768"],
                   env=dict(self.env, KWIN_COMPOSE="O2",
                            # A script's print() goes to KWin's log through this category.
                            QT_LOGGING_RULES="kwin_scripting=true", KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1"))
        # KWin's Xwayland lets the user's own clients in without an authority file.
        self.use_xwayland(None)

    def start_mutter(self):
        env = self.env
        if self.unfocused_windows:
            # "strict": a new window opens behind a terminal that the user typed into last
            # (hold_focus_as_terminal); mutter reads it through GSettings' keyfile backend. Its
            # focus log tells when it kept a new window from the focus.
            folder = os.path.join(self.root, "config", "glib-2.0", "settings")
            os.makedirs(folder)
            with open(os.path.join(folder, "keyfile"), "w") as keyfile:
                keyfile.write("[org/gnome/desktop/wm/preferences]\n"
                              "focus-new-windows='strict'\n")
            env = dict(self.env, GSETTINGS_BACKEND="keyfile", MUTTER_DEBUG="focus")
        self.start(["mutter", "--wayland", "--headless", "--virtual-monitor", "1024x768",
                    "--wayland-display", SOCKET], env=env)
        self.use_xwayland(
            lambda: glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*")))
        # A headless mutter's seat has no keyboard, and without one no Wayland client gets the
        # clipboard: a remote desktop session adds a virtual keyboard for the run.
        import dbus
        bus = dbus.SessionBus()
        manager = wait_for(lambda: dbus.Interface(
            bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
            "org.gnome.Mutter.RemoteDesktop"), "mutter's remote desktop service")
        path = wait_for(manager.CreateSession, "a remote desktop session")
        self.remote_desktop = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                                             "org.gnome.Mutter.RemoteDesktop.Session")
        self.remote_desktop.Start()
        # The virtual keyboard comes with its first key: a Shift, pressed and let go.
        self.press_shift()

    def press_shift(self):
        import dbus
        for pressed in (True, False):
            self.remote_desktop.NotifyKeyboardKeysym(dbus.UInt32(0xFFE1), pressed)

    def hold_focus_as_terminal(self):
        """An X window that mutter takes for a terminal the user has typed into, focused: mutter
        knows a terminal by its window class only, so xmessage's is changed to XTerm's."""
        holder = self.start(["xmessage", "the focus is here"])
        window = wait_for(lambda: self.run(["xdotool", "search", "--class", "Xmessage"])
                          .stdout.split()[0].decode(), "the terminal's window")
        wait_for(lambda: self.run(["xdotool", "getactivewindow"]).stdout.split() ==
                 [window.encode()], "the terminal focused")
        assert self.run(["xdotool", "set_window", "--class", "XTerm", window]).returncode == 0
        # A round trip: the class reached the X server before the key reaches mutter.
        wait_for(lambda: b'"XTerm"' in self.run(["xprop", "-id", window, "WM_CLASS"]).stdout,
                 "the terminal's class")
        # A key typed into the terminal keeps new windows from the focus under "strict".
        self.press_shift()
        return holder

    def use_xwayland(self, authority):
        """Xwayland's display: the lowest X socket that the compositor made in the sandbox's
        private folder (mutter makes a second one for its own services)."""
        self.env["DISPLAY"] = wait_for(
            lambda: ":%d" % min(int(name[1:]) for name in os.listdir("/tmp/.X11-unix")
                                if name.startswith("X") and name not in self.old_x_sockets),
            "Xwayland's socket")
        if authority is not None:
            self.env["XAUTHORITY"] = wait_for(authority, "Xwayland's authority file")[0]
        wait_for(lambda: self.run(["xdpyinfo"]).returncode == 0, "Xwayland answering")

    def start(self, argv, **kwargs):
        kwargs.setdefault("env", self.env)
        if RESIDENT and argv[0] in (PROGRAM, GRAB):
            kwargs["env"] = self.resident_for(kwargs["env"])
        log = open(os.path.join(self.root, os.path.basename(argv[0]) + ".log"), "ab")
        process = subprocess.Popen(argv, stdout=log, stderr=log, **kwargs)
        log.close()
        self.processes.append(process)
        return process

    resident = None
    resident_env = None

    def resident_for(self, env):
        """A resident instance listening with the environment of this start, replacing one
        started with another; the launcher's environment, given time to reach it."""
        if self.resident is None or self.resident.poll() is not None or env != self.resident_env:
            if self.resident is not None and self.resident.poll() is None:
                self.resident.terminate()
                self.resident.wait(timeout=PATIENCE)
            display = env.get("WAYLAND_DISPLAY") or env.get("DISPLAY", "").split(".")[0]
            kind = "wayland-" if env.get("WAYLAND_DISPLAY") else "x"
            socket = os.path.join(env["XDG_RUNTIME_DIR"], "quorvel", "resident-" + kind + display)
            if os.path.exists(socket):
                os.unlink(socket)  # the one replaced
            self.resident_env = env
            self.resident = self.start([WINDOW_PROGRAM, "--resident"], env=env)
            wait_for(lambda: os.path.exists(socket) or self.resident.poll() is not None,
                     "the resident instance listening")
            if self.resident.poll() is not None:
                raise AssertionError("the resident instance ended: %d\n%s"
                                     % (self.resident.returncode, self.log()))
        return dict(env, QUORVEL_RESIDENT_WAIT_MS="5000")

    def window_pid(self, program):
        """The process whose window a start shows: in a resident session, the instance's."""
        return self.resident.pid if RESIDENT else program.pid

    def run(self, argv, stdin=b""):
        return subprocess.run(argv, input=stdin, capture_output=True, env=self.env, timeout=10)

    def own_clipboard(self, owner, text):
        if owner == "wayland":
            copier = [self.start(["wl-copy", "--foreground", text])]
            read = ["wl-paste", "--no-newline"]

            def copied():
                # mutter's virtual keyboard may not be on the seat yet: wl-copy then gives up.
                if copier[0].poll() is not None:
                    copier[0] = self.start(["wl-copy", "--foreground", text])
                return self.run(read).stdout == text.encode()
            wait_for(copied, "the clipboard owner")
            return
        else:
            owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"],
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, env=self.env)
            owner.stdin.write(text.encode())
            owner.stdin.close()
            self.processes.append(owner)
            read = ["xclip", "-selection", "clipboard", "-o"]
        wait_for(lambda: self.run(read).stdout == text.encode(), "the clipboard owner")

    def press_enter(self, platform):
        """Enter into the focused window: XTest into Xwayland for an X window, mutter's remote
        desktop keyboard for a Wayland one."""
        if platform == "xcb":
            assert self.run(["xdotool", "key", "Return"]).returncode == 0
            return
        import dbus
        for pressed in (True, False):
            self.remote_desktop.NotifyKeyboardKeysym(dbus.UInt32(0xFF0D), pressed)

    def screenshot(self):
        """The whole output through KWin's screenshot service: (width, height, pixels) with each
        pixel an (r, g, b) tuple."""
        import dbus
        service = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin",
                                                              "/org/kde/KWin/ScreenShot2"),
                                 "org.kde.KWin.ScreenShot2")
        read_end, write_end = os.pipe()
        try:
            meta = service.CaptureArea(0, 0, 1024, 768, {}, dbus.types.UnixFd(write_end))
        finally:
            os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            data = pipe.read()
        width, height, stride = int(meta["width"]), int(meta["height"]), int(meta["stride"])
        # Format 6 is premultiplied ARGB32, stored as B, G, R, A on this machine.
        pixels = [(data[y * stride + 4 * x + 2], data[y * stride + 4 * x + 1],
                   data[y * stride + 4 * x])
                  for y in range(height) for x in range(width)]
        return width, height, pixels

    def kwin_window_state(self, resource_class):
        """[keepAbove, skipTaskbar, skipPager, skipSwitcher] of the window of that class as KWin
        itself holds them, or None while there is none: a script run through KWin's scripting
        service prints them to KWin's log, marked with the run's number."""
        import dbus
        self.scripts_run = getattr(self, "scripts_run", 0) + 1
        mark = "WINDOW-STATE-%d " % self.scripts_run
        script = os.path.join(self.root, "window_state_%d.js" % self.scripts_run)
        with open(script, "w") as source:
            source.write("var found = 'none';\n"
                         "workspace.clientList().forEach(function (w) {\n"
                         "    if (w.resourceClass == '%s')\n"
                         "        found = [w.keepAbove, w.skipTaskbar, w.skipPager,\n"
                         "                 w.skipSwitcher].join(' ');\n"
                         "});\n"
                         "print('%s' + found);\n" % (resource_class, mark))
        bus = dbus.SessionBus()
        number = bus.call_blocking("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                                   "loadScript", "ss", (script, mark.strip()))
        bus.call_blocking("org.kde.KWin", "/%d" % number, "org.kde.kwin.Script", "run", "", ())

        def printed():
            with open(os.path.join(self.root, "kwin_wayland.log"), errors="replace") as log:
                lines = [line for line in log if mark in line]
            return lines[-1].split(mark)[1].split() if lines else None
        words = wait_for(printed, "the script's answer")
        return None if words == ["none"] else [word == "true" for word in words]

    def logged(self, program, text):
        with open(os.path.join(self.root, program + ".log"), errors="replace") as log:
            return text in log.read()

    def log(self):
        texts = []
        for path in sorted(glob.glob(os.path.join(self.root, "*.log"))):
            with open(path, "rb") as log:
                texts.append("== %s\n%s" % (os.path.basename(path),
                                            log.read()[-3000:].decode(errors="replace")))
        return "\n".join(texts)

    def close(self):
        # Ended gently first, so that Xwayland takes its lock files in /tmp with it.
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
            process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


# The cases, the same on both compositors: Qt's platform plugin, who owns the clipboard ("x11":
# an X client of Xwayland) and what it holds at the start (None: nobody holds it yet).
CASES = [
    ("native", "wayland", "wayland", START_TEXT),
    ("native_empty_at_start", "wayland", "wayland", None),
    ("xwayland", "xcb", "wayland", START_TEXT),
    ("xwayland_x_owner", "xcb", "x11", START_TEXT),
    # mutter's bridge holds the X selection and refuses every request while the clipboard is
    # empty: that is no text, filed as an empty record, not a save that beeps for ever.
    ("xwayland_empty_at_start", "xcb", "wayland", None),
]


def setUpModule():
    # One accessibility bus for all cases: the client keeps the first bus it finds. It needs no
    # display; each case's program registers on it.
    global pyatspi, ACCESSIBILITY_BUS
    ACCESSIBILITY_BUS = subprocess.Popen(
        ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
        env={key: value for key, value in os.environ.items()
             if key not in ("WAYLAND_DISPLAY", "DISPLAY")},
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    import dbus
    bus = dbus.SessionBus()
    wait_for(lambda: bus.name_has_owner("org.a11y.Bus"), "the accessibility bus")
    import pyatspi as client
    pyatspi = client


def tearDownModule():
    ACCESSIBILITY_BUS.terminate()  # it ends its bus with it
    ACCESSIBILITY_BUS.wait()


class ProgramUnderCompositor(unittest.TestCase):

    def setUp(self):
        unfocused = self.id().endswith("_unfocused_at_start")
        if self.id().endswith("test_native_files_the_clipboard_of_the_start_unfocused_at_start") \
                and COMPOSITOR != "kwin":
            self.skipTest("only KWin reads the clipboard without the focus")
        if self.id().endswith("_of_the_first_focus_unfocused_at_start") and \
                COMPOSITOR != "mutter":
            self.skipTest("only mutter waits for the first focus here")
        if self.id().endswith("test_native_enter_files_the_clipboard_of_the_start") and \
                COMPOSITOR != "mutter":
            self.skipTest("only mutter's remote desktop types keys into a Wayland window here")
        self.desktop = Desktop(COMPOSITOR, unfocused_windows=unfocused)
        self.addCleanup(self.desktop.close)

    def test_native_files_the_clipboard_of_the_start_unfocused_at_start(self):
        self.assertEqual(self.save_and_read("wayland", "wayland", START_TEXT, focused=False),
                         (START_TEXT + "\r\n").encode(), self.desktop.log())

    def test_native_files_the_clipboard_of_the_first_focus_unfocused_at_start(self):
        # mutter offers no data-control: the window reads the clipboard when it first has the
        # focus, and a copy made before that is what it files.
        self.assertEqual(self.save_and_read("wayland", "wayland", START_TEXT, focused=False),
                         (LATER_TEXT + "\r\n").encode(), self.desktop.log())

    def test_xwayland_enter_files_the_clipboard_of_the_start(self):
        self.assertEqual(self.save_and_read("xcb", "wayland", START_TEXT, press="enter"),
                         (START_TEXT + "\r\n").encode(), self.desktop.log())

    def test_native_enter_files_the_clipboard_of_the_start(self):
        self.assertEqual(self.save_and_read("wayland", "wayland", START_TEXT, press="enter"),
                         (START_TEXT + "\r\n").encode(), self.desktop.log())

    def save_and_read(self, platform, owner, start_text, focused=None, press="button",
                      argv=None, env=None, save_name="Сохранить"):
        desktop = self.desktop
        with open(os.path.join(desktop.root, "config/Quorvel/Quorvel.conf"), "w") as store:
            store.write("[Settings]\nPathSave=%s\n" % desktop.save_folder)
        if start_text is not None:
            desktop.own_clipboard(owner, start_text)
        holder = None
        if focused is False and COMPOSITOR == "mutter":
            try:
                holder = desktop.hold_focus_as_terminal()
            except AssertionError as error:
                self.fail("%s\n%s" % (error, desktop.log()))
        program = desktop.start(argv or [PROGRAM, "https://example.org/source"],
                                env=dict(desktop.env, QT_QPA_PLATFORM=platform, **(env or {})))
        if press == "enter":
            focused = True  # the keys go to the focused window
        if focused is None:
            # A new window has the focus on both. On mutter that is also the proof needed: without
            # data-control the text of the start is read at the first focus, and a copy made
            # before it would be the first change the window sees.
            focused = True
        try:
            app = wait_for(lambda: self.find_application(desktop.window_pid(program)),
                           "the program on the bus")
            frame = wait_for(lambda: self.find(app, pyatspi.ROLE_FRAME, "Quorvel"), "the window")
            wait_for(lambda: frame.getState().contains(pyatspi.STATE_SHOWING), "the window shown")
            wait_for(lambda: self.active(frame) == focused,
                     "the window %sfocused" % ("" if focused else "not "))
            if focused:
                # The keys go to the name box, as the hotkey's user expects.
                wait_for(lambda: self.focused_text(frame) in NAME_BOX_NAMES, "the name box focused")
            if holder is not None:
                # Not yet focused is no proof: mutter says when it decided.
                wait_for(lambda: desktop.logged("mutter", "not focusing new window"),
                         "mutter keeping the window from the focus")
        except AssertionError as error:
            self.fail("%s\n%s" % (error, desktop.log()))
        # What the clipboard holds once the window shows is not the text of the start.
        if holder is None:
            desktop.own_clipboard(owner, LATER_TEXT)
        else:
            # wl-copy copies through a window of its own, which gets no focus behind the terminal
            # either, and no copy without it: an X program copies instead, and mutter hands its
            # text on to Wayland. Then the terminal ends and mutter gives the window the focus.
            desktop.own_clipboard("x11", LATER_TEXT)
            self.assertFalse(self.active(frame), desktop.log())
            holder.terminate()
            holder.wait()
            try:
                wait_for(lambda: self.active(frame), "the window focused once the terminal ended")
            except AssertionError as error:
                self.fail("%s\n%s" % (error, desktop.log()))
        if press == "enter":
            desktop.press_enter(platform)
        else:
            save = wait_for(lambda: self.find(frame, pyatspi.ROLE_PUSH_BUTTON, save_name),
                            "the save picture")
            action = save.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            self.assertTrue(action.doAction(names.index("Press")), desktop.log())
        try:
            code = program.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end after the save\n" + desktop.log())
        self.assertEqual(code, 0, desktop.log())
        files = os.listdir(desktop.save_folder)
        self.assertEqual(len(files), 1, desktop.log())
        with open(os.path.join(desktop.save_folder, files[0]), "rb") as saved:
            return saved.read()

    def focused_text(self, frame):
        frame.clear_cache()
        for node in walk(frame):
            if node.getRole() == pyatspi.ROLE_TEXT and \
                    node.getState().contains(pyatspi.STATE_FOCUSED):
                return node.name
        return None

    def active(self, frame):
        frame.clear_cache()
        return frame.getState().contains(pyatspi.STATE_ACTIVE)

    def find_application(self, pid):
        registry = pyatspi.Registry.getDesktop(0)
        for i in range(registry.childCount):
            app = registry.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    def find(self, root, role, name):
        root.clear_cache()
        for node in walk(root):
            if node.getRole() == role and node.name == name:
                return node
        return None


# The grab helper under a compositor that refuses wtype's keys: what it says, by language.
# The program speaks the same language: its save picture's name.
GRAB_REFUSALS = [
    ("en", "en_US.UTF-8", "could not send Ctrl+C: this compositor does not let wtype type",
     "Save"),
    ("ru", "ru_RU.UTF-8", "не удалось послать Ctrl+C: этот композитор не даёт wtype печатать",
     "Сохранить"),
]


def add_grab_case(name, locale, refusal, save_name):
    def test(self):
        # The helper finds the program on PATH; exec keeps its process for the bus lookup.
        folder = os.path.join(self.desktop.root, "bin")
        os.makedirs(folder)
        os.symlink(PROGRAM, os.path.join(folder, "quorvel"))
        env = {"PATH": folder + ":" + os.environ.get("PATH", "/usr/bin:/bin"), "LANG": locale,
               "LC_ALL": "", "LC_MESSAGES": ""}
        saved = self.save_and_read("wayland", "wayland", START_TEXT, argv=[GRAB], env=env,
                                   save_name=save_name)
        with open(os.path.join(self.desktop.root, "quorvel-grab.log"), "rb") as log:
            said = log.read().decode(errors="replace")
        self.assertIn("quorvel-grab: " + refusal, said)
        # Started with the clipboard as it was, and no source.
        self.assertEqual(saved, (START_TEXT + "\r\n").encode(), self.desktop.log())
    setattr(ProgramUnderCompositor, "test_grab_refused_by_wtype_files_the_clipboard_" + name,
            test)


for case in GRAB_REFUSALS:
    add_grab_case(*case)


def test_grab_refused_by_wtype_files_the_primary_selection(self):
    # Where the key is refused, the text selected now is filed when there is one (through
    # Xwayland, whose PRIMARY carries it), and the helper says so once; not the clipboard.
    folder = os.path.join(self.desktop.root, "bin")
    os.makedirs(folder)
    os.symlink(PROGRAM, os.path.join(folder, "quorvel"))
    env = {"PATH": folder + ":" + os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "en_US.UTF-8",
           "LC_ALL": "", "LC_MESSAGES": ""}
    selected = "selected, not copied 🙂"
    copier = [self.desktop.start(["wl-copy", "--foreground", "--primary", selected])]

    def held():
        if copier[0].poll() is not None:
            copier[0] = self.desktop.start(["wl-copy", "--foreground", "--primary", selected])
        return self.desktop.run(["wl-paste", "--primary", "--no-newline"]).stdout == \
            selected.encode()
    wait_for(held, "the primary selection's owner")
    # No platform named: the helper picks it.
    saved = self.save_and_read("", "wayland", START_TEXT, argv=[GRAB], env=env, save_name="Save")
    with open(os.path.join(self.desktop.root, "quorvel-grab.log"), "rb") as log:
        said = log.read().decode(errors="replace")
    self.assertEqual(said.count("could not send Ctrl+C"), 1, said)
    self.assertIn("taking the primary selection", said)
    self.assertEqual(saved, (selected + "\r\n").encode(), said)


ProgramUnderCompositor.test_grab_refused_by_wtype_files_the_primary_selection = \
    test_grab_refused_by_wtype_files_the_primary_selection


class WindowRule(unittest.TestCase):
    """What KWin makes of the program's window with the window rule the package ships, and
    without it: a Wayland program cannot ask for keep-above or to stay out of the task bar."""

    RULE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                        "../../packaging/examples/quorvel.kwinrule")

    def setUp(self):
        if COMPOSITOR != "kwin":
            self.skipTest("window rules are KWin's")

    def window_state(self, rule, platform):
        desktop = Desktop(COMPOSITOR, window_rule=rule)
        self.addCleanup(desktop.close)
        desktop.start([PROGRAM], env=dict(desktop.env, QT_QPA_PLATFORM=platform))
        try:
            return wait_for(lambda: desktop.kwin_window_state("quorvel"), "the window in KWin")
        except AssertionError as error:
            self.fail("%s\n%s" % (error, desktop.log()))

    def test_the_shipped_rule_keeps_the_window_above_and_out_of_the_task_bar(self):
        self.assertEqual(self.window_state(self.RULE, "wayland"), [True] * 4)

    def test_without_a_rule_the_window_is_neither_above_nor_out_of_the_task_bar(self):
        self.assertEqual(self.window_state(None, "wayland"), [False] * 4)


class Opacity(unittest.TestCase):
    """The window draws itself at the chosen alpha and the compositor blends it over what lies
    below: KWin's empty black desktop here."""

    def setUp(self):
        if COMPOSITOR != "kwin":
            self.skipTest("only KWin's screenshots are taken here")
        self.desktop = Desktop(COMPOSITOR)
        self.addCleanup(self.desktop.close)

    def settled_shot(self, transp):
        desktop = self.desktop
        with open(os.path.join(desktop.root, "config/Quorvel/Quorvel.conf"), "w") as store:
            store.write("[Settings]\nPathSave=%s\nTransp=%d\n" % (desktop.save_folder, transp))
        program = desktop.start([PROGRAM], env=dict(desktop.env, QT_QPA_PLATFORM="wayland"))
        try:
            # The first frames may still be on their way: wait for two shots that agree.
            previous = [None]

            def settled():
                shot = desktop.screenshot()
                if shot == previous[0] and any(pixel != (0, 0, 0) for pixel in shot[2]):
                    return shot
                previous[0] = shot
                return None
            return wait_for(settled, "the window drawn at Transp=%d" % transp)
        finally:
            program.kill()
            program.wait()

    def test_the_window_is_blended_over_the_desktop_at_transp_128(self):
        opaque = self.settled_shot(255)[2]
        blended = self.settled_shot(128)[2]
        window = [i for i, pixel in enumerate(opaque) if max(pixel) > 24]
        self.assertGreater(len(window), 10000, "the window should cover some of the output")

        def near(got, want):
            return all(abs(g - w) <= 12 for g, w in zip(got, want))
        halfway = sum(1 for i in window
                      if near(blended[i], [c * 128 // 255 for c in opaque[i]]))
        unchanged = sum(1 for i in window if near(blended[i], opaque[i]))
        # The face is halfway to the black below; the text boxes draw themselves opaque.
        self.assertGreater(halfway, len(window) * 7 // 10,
                           "%d of %d pixels blended" % (halfway, len(window)))
        self.assertGreater(halfway + unchanged, len(window) * 98 // 100,
                           "%d pixels opaque" % unchanged)


def add_case(name, platform, owner, start_text):
    def test(self):
        self.assertEqual(self.save_and_read(platform, owner, start_text),
                         ((start_text or "") + "\r\n").encode(), self.desktop.log())
    setattr(ProgramUnderCompositor, "test_" + name + "_files_the_clipboard_of_the_start", test)


for case in CASES:
    add_case(*case)

if __name__ == "__main__":
    COMPOSITOR, WINDOW_PROGRAM = sys.argv[1], sys.argv[2]
    PROGRAM = os.environ["QUORVEL_LAUNCHER"] if RESIDENT else WINDOW_PROGRAM
    GRAB = os.path.join(os.path.dirname(WINDOW_PROGRAM), "packaging", "quorvel-grab")
    if shutil.which({"kwin": "kwin_wayland", "mutter": "mutter"}[COMPOSITOR]) is None:
        print("SKIP: %s is not installed" % COMPOSITOR)
        sys.exit(77)
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2, exit=False).result
    # A case that cannot run here is a skip for ctest too (77), never a pass.
    if result.wasSuccessful() and result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(77)
    sys.exit(0 if result.wasSuccessful() else 1)
