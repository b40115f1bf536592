#!/usr/bin/python3
"""quorvel.exe's window under wine against the Qt window's pictures in docs/ (the README's), in
the areas of the layout table's controls, not pixel by pixel: the skin's own pictures must be
the same; a native control must stand where the Qt one stands (its drawn edges within a few
pixels) with the same field or face colour; the caret is masked. A picture never holds the focus,
so a focus ring drawn on one after its click is a difference too. The wine pictures are left in
the build tree (windows_e2e/window-wine-*.png) for docs/."""

import os
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_harness as wh  # noqa: E402

# Kinds of control: drawn from the skin; a box or bar whose every edge is its own; a text whose
# right end depends on the font (GDI's Tahoma stand-in against fontconfig's).
SKIN = {"closeButton", "settingsButton", "clearNameButton", "pasteNameButton", "saveButton",
        "homePageButton", "notePadButton", "aboutButton"}
FIELDS = {"nameBox", "prefixBox", "saveFolderBox", "notePad"}  # their field colour counts too
BOXES = FIELDS | {"sourceOption", "folderModeBox", "transparencyBar", "saveFolderButton"}
TEXTS = {"panelHeading", "prefixLabel", "transparencyLabel", "soundsBox", "topmostBox",
         "timeAndDateBox", "saveFolderLabel"}
STRIP = ["closeButton", "nameBox", "sourceOption", "folderModeBox", "settingsButton",
         "clearNameButton", "pasteNameButton", "saveButton", "homePageButton", "notePadButton"]
PANEL = ["panelHeading", "prefixLabel", "prefixBox", "transparencyLabel", "transparencyBar",
         "soundsBox", "topmostBox", "aboutButton", "timeAndDateBox", "saveFolderLabel",
         "saveFolderBox", "saveFolderButton"]
EDGE = 120  # the colour jump (sum over the channels) that makes an edge
PLACE_SLACK = 3  # pixels
COLOUR_SLACK = 48  # per channel
SKIN_SLACK = 12  # mean per channel over a skin picture's area


def area_pixels(picture, box, mask):
    left, top, width, height = box
    return [picture.pixel(x, y) for y in range(top, top + height)
            for x in range(left, left + width) if (x, y) not in mask]


def edges(picture, box, mask):
    """The extent (left, top, right, bottom, relative to the box) of the colour jumps inside the
    box, or None where it is flat."""
    left, top, width, height = box
    xs, ys = [], []
    for y in range(top, top + height):
        for x in range(left, left + width):
            if (x, y) in mask:
                continue
            here = picture.pixel(x, y)
            for nx, ny in ((x + 1, y), (x, y + 1)):
                if nx < left + width and ny < top + height and (nx, ny) not in mask:
                    there = picture.pixel(nx, ny)
                    if sum(abs(here[i] - there[i]) for i in range(3)) > EDGE:
                        xs.append(x - left)
                        ys.append(y - top)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def mean(pixels):
    return tuple(sum(pixel[i] for pixel in pixels) / len(pixels) for i in range(3))


def commonest(pixels):
    return Counter(pixels).most_common(1)[0][0]


def apart(one, other):
    return max(abs(one[i] - other[i]) for i in range(3))


def differences(qt, wine, names, caret_mask):
    """What differs, control by control, in words."""
    places = wh.layout()
    found = []
    for name in names:
        box = wh.pixels(places[name])
        theirs, ours = area_pixels(qt, box, set()), area_pixels(wine, box, caret_mask)
        their_edges, our_edges = edges(qt, box, set()), edges(wine, box, caret_mask)
        if name in SKIN and apart(mean(theirs), mean(ours)) > SKIN_SLACK:
            found.append("%s: the skin's picture differs (mean colour %s against %s)"
                         % (name, fmt(mean(ours)), fmt(mean(theirs))))
        if (their_edges is None) != (our_edges is None):
            found.append("%s: drawn in one window and blank in the other" % name)
            continue
        if their_edges is not None:
            sides = ("left", "top", "right", "bottom")
            compared = [0, 1, 3] if name in TEXTS else [0, 1, 2, 3]
            off = [sides[i] for i in compared if abs(their_edges[i] - our_edges[i]) > PLACE_SLACK]
            if off:
                found.append("%s: its %s edge is off (drawn at %s, the Qt window's at %s)"
                             % (name, "/".join(off), our_edges, their_edges))
        if name in FIELDS | TEXTS and apart(commonest(theirs), commonest(ours)) > COLOUR_SLACK:
            found.append("%s: its face is %s, the Qt window's %s"
                         % (name, fmt(commonest(ours)), fmt(commonest(theirs))))
    return found


def fmt(colour):
    return "#%02x%02x%02x" % tuple(round(value) for value in colour)


class WindowPicture(wh.WineCase):
    def steady_shots(self, window):
        """The window's picture once two shots agree outside the caret, and the caret's pixels:
        those that change between shots while nothing else does (it blinks)."""
        first = self.desktop.screenshot(window)
        changed = set()

        def blinked():
            nonlocal changed
            later = self.desktop.screenshot(window)
            changed = {(x, y) for y in range(first.height) for x in range(first.width)
                       if later.pixel(x, y) != first.pixel(x, y)}
            return changed
        try:
            # A caret blinks about twice a second; a window without one never changes.
            wh.wait_for(blinked, "the caret's blink", patience=3)
        except AssertionError:
            changed = set()
        # Only a caret's thin column may change: anything wider is the window still drawing.
        columns = {x for x, _ in changed}
        self.assertLessEqual(len(columns), 3, "more than a caret changed between two shots")
        # The caret's column, a pixel to each side: its shape differs between the builds too.
        mask = {(x + dx, y) for x, y in changed for dx in (-1, 0, 1)}
        return first, mask

    def keep(self, picture, name):
        folder = self.desktop.built("windows_e2e")
        os.makedirs(folder, exist_ok=True)
        picture.write_png(os.path.join(folder, name))

    def test_folded_and_unfolded_window_match_the_qt_windows_layout(self):
        self.desktop.set_clipboard("Quorvel")
        program = self.desktop.start(self.desktop.built("quorvel.exe"), "https://example.org/")
        window = program.wait_window("^Quorvel$")
        self.desktop.activate(window)
        # The pointer off the window: a picture button under it is drawn lit.
        self.desktop.tool(["xdotool", "mousemove", "0", "0"], check=True)
        for state, names, reference in (("folded", STRIP, "window-folded.png"),
                                        ("unfolded", STRIP + PANEL, "window-unfolded.png")):
            with self.subTest(state):
                qt = wh.read_png(os.path.join(wh.SOURCE_DIR, "docs", reference))
                wh.wait_for(lambda: self.desktop.geometry(window)[2:] == (qt.width, qt.height),
                            "the %s window at the Qt window's size %dx%d (it is %s)"
                            % (state, qt.width, qt.height, self.desktop.geometry(window)[2:]))
                wine, caret = self.steady_shots(window)
                self.keep(wine, "window-wine-%s.png" % state)
                found = differences(qt, wine, names, caret)
                self.assertEqual(found, [], "\n".join(found))
            if state == "folded":
                self.desktop.click_control(window, "settingsButton")
                self.desktop.tool(["xdotool", "mousemove", "0", "0"], check=True)
        self.desktop.key(window, "Escape")
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    wh.main()
