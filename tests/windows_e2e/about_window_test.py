#!/usr/bin/python3
"""The About window as a user meets it, over the test's own main window (dialog_host.exe): it
opens over the disabled main window at the main window's opacity, topmost; Esc and OK close it and
give the main window back; the flames burn while it is shown; the links reach the desktop with
the exact addresses. The cues and the links are seen through the program's log and the stand-in
xdg-open."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_harness as wh  # noqa: E402

ABOUT_TITLE = "^About Quorvel$"
HOST_TITLE = "^Dialog host$"
HOME_PAGE = "https://quorvel.example.org/"
MAIL_LINK = "mailto:hello@quorvel.example.org?Subject=Quorvel"
OPACITY_MAX = 0xFFFFFFFF
LAYOUT = wh.layout("about")
CLIENT = (213, 200)  # the client area, 3195 x 3000 twips


class AboutWindow(wh.WineCase):
    def start_host(self, alpha=255):
        self.log = os.path.join(self.desktop.scratch("about"), "quorvel.log")
        self.host = self.desktop.start(self.desktop.built("tests/windows_e2e/dialog_host.exe"),
                                       "about", str(alpha), env=self.desktop.logging_env(self.log))
        self.about = self.host.wait_window(ABOUT_TITLE)
        self.main = self.host.wait_window(HOST_TITLE)
        self.wait_logged("main window disabled")

    def log_lines(self):
        try:
            return wh.read_text(self.log).splitlines()
        except FileNotFoundError:
            return []

    def wait_logged(self, text, after=0):
        """The index of the first log line from line `after` on that holds `text`."""
        def found():
            for index, line in enumerate(self.log_lines()[after:]):
                if text in line:
                    return index + after + 1
            return None
        return wh.wait_for(found, "the log line " + repr(text))

    def wait_unmapped(self, window):
        wh.wait_for(lambda: window not in self.host.windows(), "the About window hidden")

    def client_origin(self):
        """Where the client area starts in the window's X window: wine draws the fixed border
        and the title bar of a window it keeps from the window manager's decorations itself."""
        width, height = self.desktop.geometry(self.about)[2:]
        border = (width - CLIENT[0]) // 2
        return (border, height - CLIENT[1] - border)

    def click_client(self, x, y):
        left, top = self.client_origin()
        self.desktop.click(self.about, left + x, top + y)

    def click_link(self, name):
        """Clicks the middle of a link, placed in the links frame by the layout table."""
        frame = LAYOUT["linksFrame"]
        link = LAYOUT[name]
        self.click_client(round((frame[0] + link[0] + link[2] / 2) / wh.TWIPS_PER_PIXEL),
                          round((frame[1] + link[1] + link[3] / 2) / wh.TWIPS_PER_PIXEL))

    def test_opens_over_the_disabled_main_window_topmost_and_esc_gives_it_back(self):
        self.start_host()
        self.assertIn("_NET_WM_STATE_ABOVE", self.desktop.window_states(self.about))
        # The client area is 3195 x 3000 twips.
        width, height = self.desktop.geometry(self.about)[2:]
        left, top = self.client_origin()
        self.assertEqual((width - 2 * left, height - top - left), CLIENT)
        mark = len(self.log_lines())
        self.desktop.key(self.about, "Escape")
        self.wait_unmapped(self.about)
        self.wait_logged("main window enabled", mark)
        wh.wait_for(lambda: self.desktop.focused() == self.main, "the focus on the main window")
        # Esc is silent; the flames burnt while the window was open.
        closing = self.log_lines()[self.wait_logged("About window closed", mark) - 1]
        self.assertNotIn("after 0 frames", closing)
        self.assertFalse([line for line in self.log_lines() if "cue 102" in line])

    def test_ok_plays_its_cue_and_closes_and_a_second_opening_is_the_same_window(self):
        self.start_host()
        place = self.desktop.geometry(self.about)[:2]
        mark = len(self.log_lines())
        self.desktop.activate(self.about)
        ok = LAYOUT["okButton"]
        self.click_client(*wh.centre(ok))
        self.wait_unmapped(self.about)
        self.wait_logged("cue 102 played", mark)
        self.wait_logged("main window enabled", mark)
        # The main window takes keys again: A opens the About window at its old place.
        mark = len(self.log_lines())
        self.desktop.key(self.main, "a")
        self.wait_logged("main window key 65", mark)
        again = self.host.wait_window(ABOUT_TITLE)
        self.wait_logged("main window disabled", mark)
        self.assertEqual(self.desktop.geometry(again)[:2], place)
        # Enter on the focused button presses it, with its cue.
        mark = len(self.log_lines())
        self.desktop.key(again, "Return")
        self.wait_unmapped(again)
        self.wait_logged("cue 102 played", mark)

    def test_takes_the_main_window_opacity(self):
        self.start_host(alpha=128)
        opacity = self.desktop.xprop(self.about, "_NET_WM_WINDOW_OPACITY")
        self.assertIsNotNone(opacity)
        self.assertEqual(int(opacity), round(128 / 255 * OPACITY_MAX))
        self.desktop.key(self.about, "Escape")
        self.wait_unmapped(self.about)

    def test_the_flames_burn_in_both_strips_over_the_picture(self):
        self.start_host()
        self.desktop.activate(self.about)
        left, top = self.client_origin()
        # Row 1 of the heat is painted at y 83, the picture's lowest row; the flames cover x 4 to
        # 27 and 183 to 206. Some pixel of each strip's lowest row is lit after a few frames.

        def burning():
            picture = self.desktop.screenshot(self.about)
            row = [picture.pixel(left + x, top + 83) for x in range(0, CLIENT[0])]
            lit = lambda xs: any(row[x][0] > 128 for x in xs)  # noqa: E731
            return lit(range(4, 28)) and lit(range(183, 207))
        wh.wait_for(burning, "flames in both strips")
        self.desktop.key(self.about, "Escape")
        self.wait_unmapped(self.about)

    def test_links_reach_the_desktop_with_the_exact_addresses(self):
        # Wine hands a mailto: address to the first mail program of its list that it finds;
        # the stand-in comes first.
        self.desktop.tool(["wine", "reg", "add", "HKCU\\Software\\Wine\\WineBrowser", "/v",
                           "Mailers", "/d", "xdg-email", "/f"], check=True)
        self.desktop.forget_opened()
        self.start_host()
        self.desktop.activate(self.about)
        self.click_link("siteLink")
        wh.wait_for(lambda: self.desktop.opened_addresses() == [HOME_PAGE], "the home page opened")
        self.click_link("mailLink")
        wh.wait_for(lambda: self.desktop.opened_addresses() == [HOME_PAGE, MAIL_LINK],
                    "the mail link opened")
        # The main window's home page picture opens the same address.
        self.desktop.key(self.about, "Escape")
        self.wait_unmapped(self.about)
        self.desktop.key(self.main, "h")
        wh.wait_for(lambda: self.desktop.opened_addresses() == [HOME_PAGE, MAIL_LINK, HOME_PAGE],
                    "the home page opened from the main window")


if __name__ == "__main__":
    wh.main()
