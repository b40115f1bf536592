#!/usr/bin/python3
"""The Windows programs end to end under wine, driven as a user drives them.

One desktop per test run: an Xvfb with openbox, a throw-away HOME and one wine prefix of this
user's in the build tree (build-windows/wine-<uid>: a prefix can only be used by the user who
made it), made afresh with `wineboot -i` and kept warm by `wineserver -p` until the run's end,
where `wineserver -k` stops it. ctest brings the desktop up and down as a fixture
(`wine_harness.py up|down`, the build tree named by QUORVEL_BUILD_DIR); a test script run by hand
brings up its own, and `wine_harness.py run -- COMMAND...` runs a command (the benchmark) on one.

A test script:

    import wine_harness as wh

    class MainWindow(wh.WineCase):
        def test_enter_saves(self):
            self.desktop.set_clipboard("text")
            program = self.desktop.start(self.desktop.built("quorvel.exe"), "source")
            window = program.wait_window()
            self.desktop.activate(window)
            self.desktop.key(window, "Return")
            self.assertEqual(program.wait_exit(), 0)

    if __name__ == "__main__":
        wh.main()

Facts of Debian 12's wine 8.0 the helpers keep to: openbox does not give a new wine window the
X focus, so activate before keys; without a window manager every close takes 2 s; wine turns
every LF of an X clipboard text into CR LF (`as_wine_text`); WINEDEBUG=-all and
winemenubuilder.exe off, else wine writes menu entries into the user's real home.
"""

import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

PATIENCE = 90.0  # seconds: the one bound for anything waited for (wine under a loaded machine)
SKIP = 77  # ctest's SKIP_RETURN_CODE
TWIPS_PER_PIXEL = 15  # at 96 dots per inch
TOOLS = ("Xvfb", "openbox", "xdotool", "xclip", "xprop", "xwininfo", "xwd", "setxkbmap", "wine",
         "wineserver", "wineboot")
SOURCE_DIR = os.environ.get(
    "QUORVEL_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "../..")))
WINE_ENVIRONMENT = {
    "WINEDEBUG": "-all",
    "WINEDLLOVERRIDES": "winemenubuilder.exe=d;mscoree,mshtml=",
    "LANG": "C.UTF-8",
    "LC_ALL": "C.UTF-8",
}
# Left out of every child's environment: a display or store of the person running the tests.
FOREIGN = ("WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
           "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS", "WINEPREFIX",
           "WINESERVER", "WINELOADER", "XAUTHORITY")


def missing_tools():
    return [tool for tool in TOOLS if shutil.which(tool) is None]


def skip_without_tools():
    """Ends the process with ctest's skip code, saying why, when a tool of the desktop is missing."""
    missing = missing_tools()
    if missing:
        sys.stderr.write("SKIP: the wine desktop needs %s (tools/deps.sh windows installs them)\n"
                         % ", ".join(missing))
        sys.exit(SKIP)


def wait_for(predicate, what, patience=PATIENCE):
    """predicate's first true value, polled; AssertionError naming `what` after `patience` s."""
    deadline = time.monotonic() + patience
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("not within %.0f s: %s" % (patience, what))
        time.sleep(0.02)


def build_dir():
    return os.path.abspath(os.environ.get("QUORVEL_BUILD_DIR",
                                          os.path.join(SOURCE_DIR, "build-windows")))


def as_wine_text(text):
    """The text a Windows program reads from an X clipboard holding `text`."""
    return text.replace("\n", "\r\n")


def windows_path(unix_path):
    """The path a Windows program under wine gives for `unix_path` (wine's Z: is /)."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


# --- The one layout table, read from its header so that the places here cannot drift ---

_PLACE = re.compile(r'ControlPlace\s+\w+\s*\{\s*"(\w+)"\s*,\s*\{\s*(\d+)\s*,\s*(\d+)\s*,\s*'
                    r'(\d+)\s*,\s*(\d+)\s*\}\s*\}')


def layout(section="capture"):
    """Control name -> (left, top, width, height) in twips, from ui/logic/window_layout.h.

    `section` is "capture" (the main window) or "about"."""
    with open(os.path.join(SOURCE_DIR, "ui/logic/window_layout.h"), encoding="utf-8") as header:
        text = header.read()
    about_at = text.index("namespace about")
    text = text[about_at:] if section == "about" else text[:about_at]
    return {match.group(1): tuple(int(match.group(i)) for i in range(2, 6))
            for match in _PLACE.finditer(text)}


def pixels(twips_box):
    """A twips box (left, top, width, height) as whole pixels at 96 dots per inch."""
    return tuple(round(value / TWIPS_PER_PIXEL) for value in twips_box)


def centre(twips_box):
    left, top, width, height = twips_box
    return (round((left + width / 2) / TWIPS_PER_PIXEL), round((top + height / 2) / TWIPS_PER_PIXEL))


# --- Pictures ---

class Picture:
    """A screenshot's pixels as (red, green, blue) rows."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        return self.rows[y][x]

    def crop(self, left, top, width, height):
        return Picture(width, height, [row[left:left + width] for row in self.rows[top:top + height]])

    def write_png(self, path):
        import zlib
        raw = b"".join(b"\0" + bytes(value for pixel in row for value in pixel) for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            out.write(chunk(b"IEND", b""))


def read_png(path):
    """The picture of an 8-bit RGB or RGBA PNG without interlacing (as the docs' screenshots are)."""
    import zlib
    with open(path, "rb") as png:
        data = png.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError("%s: only 8-bit RGB(A) PNGs without interlacing are read" % path)
    step = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            up_left = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - up_left
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                              (abs(guess - up_left), 2, up_left))[2]
                line[i] = (line[i] + nearest) & 0xFF
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, step)])
        previous = line
    return Picture(width, height, rows)


def read_xwd(data):
    """The picture of an xwd dump (ZPixmap, 24 or 32 bits a pixel, as Xvfb's 24-bit screen gives)."""
    header = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    colours = header[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32) or depth < 24:
        raise ValueError("unexpected xwd picture: format %d, depth %d, %d bits a pixel"
                         % (pixmap_format, depth, bits_per_pixel))
    start = header_size + colours * 12
    step = bits_per_pixel // 8
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        if byte_order == 0:  # LSBFirst: blue, green, red
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), step)])
        else:
            offset = step - 3
            rows.append([(line[i + offset], line[i + offset + 1], line[i + offset + 2])
                         for i in range(0, len(line), step)])
    return Picture(width, height, rows)


# --- The programs ---

class WineProgram:
    """A Windows program started under the desktop's wine; its process is the wine process."""

    def __init__(self, desktop, process, name):
        self.desktop, self.process, self.name = desktop, process, name

    @property
    def pid(self):
        return self.process.pid

    def windows(self, title=None):
        """The program's mapped top-level X windows (wine's _NET_WM_PID is the process's id)."""
        argv = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.pid)]
        if title is not None:
            argv += ["--name", title]
        return [int(line) for line in self.desktop.tool(argv).split() if line.isdigit()]

    def wait_window(self, title=None):
        """The program's first mapped window (titled `title`, a regular expression, if given)."""
        def mapped():
            if self.process.poll() is not None:
                raise AssertionError("%s ended with %d before its window mapped"
                                     % (self.name, self.process.returncode))
            found = self.windows(title)
            return found[0] if found else None
        return wait_for(mapped, "the window of " + self.name)

    def wait_exit(self, patience=PATIENCE):
        """The exit status; AssertionError when the process has not ended within `patience` s."""
        try:
            return self.process.wait(timeout=patience)
        except subprocess.TimeoutExpired:
            raise AssertionError("%s still running after %.0f s" % (self.name, patience)) from None

    def running(self):
        return self.process.poll() is None

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


class Desktop:
    """The run's Xvfb, openbox, throw-away HOME and wine prefix, and the helpers that drive them."""

    def __init__(self, state):
        self.state = state
        self.root = state["root"]
        self.display = state["display"]
        self.prefix = state["prefix"]
        self.env = child_environment(state)
        self.started = []
        self._owners = []

    # --- paths ---

    def built(self, relative):
        """A file of the build tree, e.g. built("quorvel.exe")."""
        return os.path.join(build_dir(), relative)

    def user_folder(self, *parts):
        """A folder of the wine user's, as a Unix path: user_folder("AppData", "Roaming")."""
        users = os.path.join(self.prefix, "drive_c", "users")
        user = os.environ.get("USER") or next(
            name for name in sorted(os.listdir(users)) if name != "Public")
        return os.path.join(users, user, *parts)

    def appdata(self, *parts):
        return self.user_folder("AppData", "Roaming", *parts)

    def local_appdata(self, *parts):
        return self.user_folder("AppData", "Local", *parts)

    def documents(self, *parts):
        return self.user_folder("Documents", *parts)

    def scratch(self, name):
        """A fresh folder of the test's own under the desktop's root."""
        folder = tempfile.mkdtemp(prefix=name + "-", dir=os.path.join(self.root, "scratch"))
        return folder

    # --- programs ---

    def start(self, exe, *args, env=None, cwd=None):
        """Starts `exe` (a Unix path to a .exe) under wine with `args`; returns a WineProgram.

        `env` adds to the wine environment (e.g. QUORVEL_LOG_FILE)."""
        environment = dict(self.env)
        environment.update(env or {})
        log = open(os.path.join(self.root, "logs", os.path.basename(exe) + ".log"), "ab")
        with log:
            process = subprocess.Popen(["wine", exe, *args], stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log, env=environment, cwd=cwd,
                                       start_new_session=True)
        program = WineProgram(self, process, os.path.basename(exe))
        self.started.append(program)
        return program

    def logging_env(self, log_file):
        """The environment that has the program write its log, all categories, to `log_file`.

        Wine keeps a Unix QT_* variable out of a Windows program's environment and passes
        WINEQT_* on under the name without its WINE."""
        return {"WINEQT_LOGGING_RULES": "quorvel.*=true", "QUORVEL_LOG_FILE": windows_path(log_file)}

    def end_started(self):
        """Ends what this desktop started for the current test (and its xclip owners)."""
        for program in reversed(self.started):
            program.end()
        self.started.clear()
        for owner in self._owners:
            if owner.poll() is None:
                owner.kill()  # SIGKILL ends a stopped owner too
            owner.wait()
        self._owners.clear()

    # --- X ---

    def tool(self, argv, check=False, input_bytes=None):
        done = subprocess.run(argv, capture_output=True, env=self.env, timeout=PATIENCE,
                              input=input_bytes)
        if check and done.returncode != 0:
            raise AssertionError("%s failed (%d): %s" % (argv[0], done.returncode,
                                                         done.stderr.decode(errors="replace")))
        return done.stdout.decode(errors="replace")

    def activate(self, window):
        """Gives `window` the X focus and waits for it: openbox does not give it to wine's."""
        self.tool(["xdotool", "windowactivate", "--sync", str(window)], check=True)
        wait_for(lambda: self.focused() == window, "the focus on window %d" % window)

    def focused(self):
        text = self.tool(["xdotool", "getwindowfocus"]).strip()
        return int(text) if text.isdigit() else 0

    def key(self, window, *keys):
        """Presses `keys` (xdotool names: "Return", "ctrl+v") into the focused window."""
        self.activate(window)
        self.tool(["xdotool", "key", "--clearmodifiers", *keys], check=True)

    def type_text(self, window, text):
        self.activate(window)
        self.tool(["xdotool", "type", "--clearmodifiers", "--delay", "20", text], check=True)

    def click(self, window, x, y, button=1):
        """Clicks at (x, y) pixels in `window`'s own coordinates."""
        self.tool(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click",
                   str(button)], check=True)

    def click_control(self, window, name, section="capture", button=1):
        """Clicks the middle of the control `name` of the layout table."""
        x, y = centre(layout(section)[name])
        self.click(window, x, y, button)

    def geometry(self, window):
        """(x, y, width, height) of `window` on the screen."""
        text = self.tool(["xdotool", "getwindowgeometry", "--shell", str(window)])
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        return tuple(int(values.get(key, -1)) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def xprop(self, window, name):
        """The value of property `name` of `window` as xprop prints it, or None when unset."""
        text = self.tool(["xprop", "-id", str(window), name])
        if "not found" in text or "no such atom" in text or "=" not in text and ":" not in text:
            return None
        return text.split("=", 1)[1].strip() if "=" in text else text.split(":", 1)[1].strip()

    def window_states(self, window):
        """The atoms of _NET_WM_STATE."""
        value = self.xprop(window, "_NET_WM_STATE") or ""
        return {atom.strip() for atom in value.split(",") if atom.strip()}

    def screenshot(self, window):
        """The window's picture as the screen shows it."""
        dump = subprocess.run(["xwd", "-silent", "-id", str(window)], capture_output=True,
                              env=self.env, timeout=PATIENCE, check=True).stdout
        return read_xwd(dump)

    # --- clipboard ---

    def set_clipboard(self, text, answering=True):
        """Makes an xclip the CLIPBOARD's owner, holding `text` (UTF-8).

        answering=False leaves an owner that never answers (the xclip stopped once it owns)."""
        path = os.path.join(self.root, "clipboard.txt")
        with open(path, "wb") as out:
            out.write(text.encode("utf-8"))
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-target",
                                  "UTF8_STRING", "-in", path], stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 env=self.env, start_new_session=True)
        self._owners.append(owner)
        wait_for(lambda: self.clipboard_owned_by_xclip(text), "xclip owning the clipboard")
        if not answering:
            os.kill(owner.pid, signal.SIGSTOP)
        return owner

    def clipboard_owned_by_xclip(self, text):
        done = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-target", "UTF8_STRING"],
                              capture_output=True, env=self.env, timeout=PATIENCE)
        return done.returncode == 0 and done.stdout == text.encode("utf-8")

    def clipboard_text(self):
        """What the X CLIPBOARD holds now, or None."""
        done = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-target", "UTF8_STRING"],
                              capture_output=True, env=self.env, timeout=PATIENCE)
        return done.stdout.decode("utf-8", errors="replace") if done.returncode == 0 else None

    # --- what a program left ---

    def opened_addresses(self):
        """The addresses the stand-in xdg-open (and xdg-email) got, oldest first."""
        try:
            with open(os.path.join(self.root, "opened.txt"), encoding="utf-8") as record:
                return [line.rstrip("\n") for line in record]
        except FileNotFoundError:
            return []

    def forget_opened(self):
        try:
            os.remove(os.path.join(self.root, "opened.txt"))
        except FileNotFoundError:
            pass

    def reset_user_state(self):
        """Removes what the programs keep for the user (the settings, note and journal folders)
        and the texts in Documents."""
        for folder in (self.appdata("Quorvel"), self.local_appdata("Quorvel")):
            shutil.rmtree(folder, ignore_errors=True)
        documents = self.documents()
        for name in os.listdir(documents) if os.path.isdir(documents) else []:
            path = os.path.join(documents, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
        self.forget_opened()

    def registry_values(self, key):
        """The values of registry key `key` (HKCU\\...) as name -> text, or None without the key."""
        done = subprocess.run(["wine", "reg", "query", key], capture_output=True, env=self.env,
                              timeout=PATIENCE)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.decode("utf-8", errors="replace").splitlines():
            parts = re.split(r"\s{2,}|\t", line.strip())
            if len(parts) >= 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2]
            elif len(parts) == 2 and parts[1].startswith("REG_"):
                values[parts[0]] = ""
        return values


def read_text(path):
    """A file's text (UTF-8), or "" when there is none: a log the program may not have made."""
    try:
        with open(path, encoding="utf-8", errors="replace") as text:
            return text.read()
    except FileNotFoundError:
        return ""


# --- Bringing the desktop up and down ---

def state_path():
    return os.path.join(build_dir(), "windows_e2e", "desktop-%d.json" % os.getuid())


def prefix_path():
    return os.path.join(build_dir(), "wine-%d" % os.getuid())


def child_environment(state):
    env = {key: value for key, value in os.environ.items() if key not in FOREIGN}
    env.update(WINE_ENVIRONMENT)
    env.update({
        "DISPLAY": state["display"],
        "HOME": os.path.join(state["root"], "home"),
        "WINEPREFIX": state["prefix"],
        # The stand-in xdg-open first, so wine's winebrowser reaches it.
        "PATH": os.path.join(state["root"], "bin") + os.pathsep + os.environ.get("PATH", ""),
    })
    return env


STAND_IN = """#!/bin/sh
# Stands in for a browser and a mail program: records the address it was given.
printf '%%s\\n' "$1" >> '%s'
"""


def _own_process(pid, name):
    """True when `pid` is still a process running `name` (a recorded pid may have been reused)."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as cmdline:
            return os.path.basename(cmdline.read().split(b"\0")[0]).decode() == name
    except OSError:
        return False


def _stop(state):
    env = child_environment(state)
    subprocess.run(["wineserver", "-k"], env=env, timeout=PATIENCE, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for name in ("openbox", "Xvfb"):
        pid = state.get("pids", {}).get(name)
        if pid and _own_process(pid, name):
            os.kill(pid, signal.SIGKILL)
    shutil.rmtree(state["root"], ignore_errors=True)


def bring_up(fresh_prefix=True):
    """Starts the desktop and the prefix's wineserver; returns its state (also written to disk)."""
    skip_without_tools()
    old = read_state()
    if old is not None:
        _stop(old)
    root = tempfile.mkdtemp(prefix="quorvel-wine-")
    for folder in ("home/Documents", "home/.config", "bin", "logs", "scratch"):
        os.makedirs(os.path.join(root, folder))
    # wine links the prefix's Documents to the XDG documents folder: one of its own, not HOME.
    with open(os.path.join(root, "home/.config/user-dirs.dirs"), "w") as dirs:
        dirs.write('XDG_DOCUMENTS_DIR="$HOME/Documents"\n')
    for stand_in in ("xdg-open", "xdg-email"):
        path = os.path.join(root, "bin", stand_in)
        with open(path, "w") as script:
            script.write(STAND_IN % os.path.join(root, "opened.txt"))
        os.chmod(path, 0o755)
    state = {"root": root, "prefix": prefix_path(), "pids": {}}

    def start(argv, env, **kwargs):
        with open(os.path.join(root, "logs", os.path.basename(argv[0]) + ".log"), "ab") as log:
            process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                       env=env, start_new_session=True, **kwargs)
        state["pids"][os.path.basename(argv[0])] = process.pid
        return process

    read_end, write_end = os.pipe()
    # -noreset: the server resets when its last client leaves and refuses those that come then.
    start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           "-noreset"], dict(os.environ), pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as display_fd:
        state["display"] = ":" + display_fd.readline().strip()
    env = child_environment(state)
    try:
        manager = start(["openbox", "--sm-disable"], env)

        def managing():
            if manager.poll() is not None:
                raise AssertionError("openbox ended with %d" % manager.returncode)
            probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                   capture_output=True, env=env, timeout=PATIENCE)
            return b"window id" in probe.stdout
        wait_for(managing, "openbox managing the screen")
        # The Russian letters on the keyboard, as a second layout: xdotool types a letter that is
        # on no key by binding it to a spare key for that one press, and wine, reading the
        # changed map late under load, then gets no letter or another.
        subprocess.run(["setxkbmap", "-layout", "us,ru"], env=env, timeout=PATIENCE,
                       check=True, capture_output=True)
        if fresh_prefix:
            subprocess.run(["wineserver", "-k"], env=env, timeout=PATIENCE,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            shutil.rmtree(state["prefix"], ignore_errors=True)
        # The persistent server first (a second wineserver only exits): it keeps the prefix warm
        # for the run. Files, not pipes: the server and wine's own processes outlive these
        # commands and would hold a pipe open.
        os.makedirs(state["prefix"], exist_ok=True)
        for argv in (["wineserver", "-p"], ["wineboot", "-i"]):
            with open(os.path.join(root, "logs", argv[0] + ".log"), "ab") as log:
                done = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                      env=env, timeout=300)
            if done.returncode != 0:
                raise AssertionError("%s failed with %d" % (" ".join(argv), done.returncode))
    except BaseException:
        for log in sorted(os.listdir(os.path.join(root, "logs"))):
            sys.stderr.write("--- %s ---\n%s\n" % (log, read_text(os.path.join(root, "logs", log))))
        _stop(state)
        raise
    os.makedirs(os.path.dirname(state_path()), exist_ok=True)
    with open(state_path(), "w") as out:
        json.dump(state, out)
    return state


def read_state():
    """The running desktop's state, or None when none is up (or what was recorded has died)."""
    try:
        with open(state_path()) as stored:
            state = json.load(stored)
    except (OSError, ValueError):
        return None
    alive = all(_own_process(state["pids"].get(name, 0), name) for name in ("Xvfb", "openbox"))
    return state if alive and os.path.isdir(state["root"]) else None


def bring_down():
    state = read_state()
    if state is not None:
        _stop(state)
    try:
        os.remove(state_path())
    except FileNotFoundError:
        pass


# --- Tests ---

class WineCase(unittest.TestCase):
    """A test on the run's desktop: starts from no user state, ends what it started."""

    desktop = None

    def setUp(self):
        self.desktop.reset_user_state()
        self.addCleanup(self.desktop.end_started)


def main():
    """Runs the calling script's tests on the run's desktop, or on one of its own."""
    skip_without_tools()
    state = read_state()
    own = state is None
    if own:
        state = bring_up()
    WineCase.desktop = Desktop(state)
    try:
        program = unittest.main(module="__main__", exit=False, verbosity=2)
        result = program.result
        if not result.wasSuccessful():
            logs = os.path.join(state["root"], "logs")
            for log in sorted(os.listdir(logs)):
                sys.stderr.write("--- %s ---\n%s\n" % (log, read_text(os.path.join(logs, log))))
    finally:
        if own:
            bring_down()
    if result.testsRun == 0:
        sys.exit(1)
    if result.wasSuccessful() and result.testsRun == len(result.skipped):
        sys.exit(SKIP)
    sys.exit(0 if result.wasSuccessful() else 1)


def run_on_desktop(argv):
    """Runs `argv` with the desktop's environment (its own desktop, brought up and down)."""
    skip_without_tools()
    state = bring_up()
    try:
        return subprocess.run(argv, env=child_environment(state)).returncode
    finally:
        bring_down()


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "up":
        bring_up()
    elif len(sys.argv) >= 2 and sys.argv[1] == "down":
        bring_down()
    elif len(sys.argv) >= 4 and sys.argv[1] == "run" and sys.argv[2] == "--":
        sys.exit(run_on_desktop(sys.argv[3:]))
    else:
        sys.stderr.write("usage: wine_harness.py up | down | run -- COMMAND...\n")
        sys.exit(2)
