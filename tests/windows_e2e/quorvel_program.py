"""Helpers of the capture window's end-to-end tests: quorvel.exe started as a portable copy, its
log, its controls as a screen reader reads them."""

import os
import shutil
import subprocess

import wine_harness as wh

# Control ids of ui/win32/capture_window.h, in their order from 100.
CONTROL_IDS = {name: 100 + index for index, name in enumerate((
    "closeButton", "nameBox", "sourceOption", "folderModeBox", "settingsButton",
    "clearNameButton", "pasteNameButton", "saveButton", "homePageButton", "notePadButton",
    "panelHeading", "prefixLabel", "prefixBox", "transparencyLabel", "transparencyBar",
    "soundsBox", "topmostBox", "aboutButton", "timeAndDateBox", "saveFolderLabel",
    "saveFolderBox", "saveFolderButton", "notePad", "nameLabel", "notesLabel"))}


def portable_copy(desktop, name="portable"):
    """A folder of its own holding quorvel.exe: an unpacked copy, which files its texts there."""
    folder = desktop.scratch(name)
    shutil.copy2(desktop.built("quorvel.exe"), os.path.join(folder, "quorvel.exe"))
    return folder


def start(desktop, folder, *args, log=None):
    """quorvel.exe of `folder` with `args` as its command line; its whole log to `log` when given."""
    env = desktop.logging_env(log) if log else None
    return desktop.start(os.path.join(folder, "quorvel.exe"), *args, env=env, cwd=folder)


def set_dpi(case, dpi):
    """The screen's DPI for the programs `case` starts next, as Windows' display setting keeps it
    (wine reads it at each start); back to wine's 96 at the end of `case`."""
    def reg(*argv):
        subprocess.run(["wine", "reg", *argv], env=case.desktop.env, capture_output=True,
                       timeout=wh.PATIENCE, check=True)
    reg("add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
        str(dpi), "/f")
    case.addCleanup(lambda: subprocess.run(
        ["wine", "reg", "delete", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/f"],
        env=case.desktop.env, capture_output=True, timeout=wh.PATIENCE))


def saved_files(folder):
    """Every file and folder below `folder` but the program, as relative paths."""
    found = []
    for root, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.relpath(os.path.join(root, name), folder)
            if path != "quorvel.exe":
                found.append(path)
    return sorted(found)


def controls(desktop):
    """id -> (class, window text, accessible name or "-", check state) of the running window.

    The window makes its settings panel and note pad once its first picture is painted: read
    until every control is there."""
    found = {}

    def whole():
        found.clear()
        found.update(_controls_once(desktop))
        return all(control in found for control in CONTROL_IDS.values())
    wh.wait_for(whole, "every control of the capture window")
    return found


def _controls_once(desktop):
    out = os.path.join(desktop.scratch("names"), "names.txt")
    probe = desktop.start(desktop.built("tests/windows_e2e/control_names_probe.exe"),
                          wh.windows_path(out))
    if probe.wait_exit() != 0:
        raise AssertionError("the names probe found no capture window")
    table = {}
    with open(out, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            texts = tuple(_unescaped(field) for field in fields[1:4])
            table[int(fields[0])] = texts + (int(fields[4]),)
    return table


def _unescaped(field):
    escapes = {"\\": "\\", "t": "\t", "r": "\r", "n": "\n"}
    out, at = [], 0
    while at < len(field):
        if field[at] == "\\" and at + 1 < len(field):
            out.append(escapes.get(field[at + 1], field[at + 1]))
            at += 2
        else:
            out.append(field[at])
            at += 1
    return "".join(out)


def opacity(desktop, window):
    """The window's alpha as wine publishes it (0..255), or None while it is not layered."""
    value = desktop.xprop(window, "_NET_WM_WINDOW_OPACITY")
    if value is None:
        return None
    return round(int(value.split(",")[0]) * 255 / 0xFFFFFFFF)
