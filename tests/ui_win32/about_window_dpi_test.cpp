// The About window's answer to WM_DPICHANGED, in a real window: run on the wine desktop by
// tests/windows_e2e/about_window_dpi_test.py, since wine makes no window without a display.
// Wine 8 sends no WM_DPICHANGED of its own (its DPI is one for all monitors, read at the start),
// so the test sends it as Windows does when a window crosses to a monitor of another DPI.
#include "platform/win32/win32_url_opener.h"
#include "tests/ui_win32/rect_text.h"
#include "ui/logic/window_layout.h"
#include "ui/win32/about/about_window.h"
#include "ui/win32/picture/device_pixels.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel::win32 {
namespace {

using test::SameRect;
using test::Text;

// --- The window's answer to WM_DPICHANGED ---

std::vector<HWND> Children(HWND window) {
    std::vector<HWND> found;
    for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        found.push_back(child);
    }
    return found;
}

RECT PlaceOf(HWND child) {
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

int FontHeightOf(HWND control) {
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW face{};
    return font != nullptr && ::GetObjectW(font, sizeof face, &face) != 0 ? face.lfHeight : 0;
}

TEST(AboutWindowDpi, AMoveToAnotherDpiTakesTheSuggestedRectAndLaysTheControlsOutAgain) {
    // An owner as the main window is one; the About window is made hidden over it.
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    Win32UrlOpener opener;
    AboutWindow about(owner, {}, opener);
    HWND window = about.Handle();
    ASSERT_NE(window, nullptr);
    const UINT startDpi = WindowDpi(window);
    for (const UINT dpi : {144U, 192U, 96U}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " DPI, from " + std::to_string(startDpi));
        // The rectangle the system suggests: somewhere else, of another size.
        RECT suggested{50 + static_cast<LONG>(dpi), 40, 0, 0};
        suggested.right = suggested.left + TwipsToPixels(3195, dpi) + 7;
        suggested.bottom = suggested.top + TwipsToPixels(3000, dpi) + 31;
        ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
        RECT now{};
        ::GetWindowRect(window, &now);
        EXPECT_TRUE(SameRect(now, suggested)) << Text(now);

        // In the order they were made: the picture, the four lines, OK, the three frames.
        const auto children = Children(window);
        ASSERT_EQ(children.size(), 9U);
        namespace about_layout = layout::about;
        EXPECT_TRUE(SameRect(PlaceOf(children[0]), TwipsRect(about_layout::Picture.box, dpi)));
        RECT ok = TwipsRect(about_layout::OkButton.box, dpi);
        EXPECT_TRUE(SameRect(PlaceOf(children[5]), ok)) << Text(PlaceOf(children[5]));
        RECT mail = TwipsRect(about_layout::MailLink.box, dpi);
        const RECT links = TwipsRect(about_layout::LinksFrame.box, dpi);
        ::OffsetRect(&mail, links.left, links.top);
        EXPECT_TRUE(SameRect(PlaceOf(children[4]), mail)) << Text(PlaceOf(children[4]));
        // The picture, the lines and OK take the font of the DPI (an etched frame has none).
        for (std::size_t at = 0; at < 6; ++at) {
            EXPECT_EQ(FontHeightOf(children[at]), PointsToFontHeight(8.25, dpi)) << "child " << at;
        }
        // The frames' boxes: the frame's place, the top edge half a line lower.
        const layout::TwipsBox frames[] = {about_layout::VersionFrame.box,
                                           about_layout::AuthorFrame.box,
                                           about_layout::LinksFrame.box};
        for (std::size_t at = 0; at < 3; ++at) {
            const RECT frame = TwipsRect(frames[at], dpi);
            const RECT box = PlaceOf(children[6 + at]);
            EXPECT_EQ(box.left, frame.left);
            EXPECT_EQ(box.right, frame.right);
            EXPECT_EQ(box.bottom, frame.bottom);
            EXPECT_GT(box.top, frame.top);
            EXPECT_LT(box.top, frame.top + TwipsToPixels(195, dpi)) << "frame " << at;
        }
        // The picture under the flames is the one of that DPI, at its size on the screen.
        ASSERT_NE(about.Canvas(), nullptr);
        EXPECT_EQ(about.Canvas()->Width(), TwipsToPixels(3060, dpi));
        EXPECT_EQ(about.Canvas()->Height(), TwipsToPixels(1200, dpi));
    }
}

} // namespace
} // namespace quorvel::win32
