#pragma once

#include <windows.h>

namespace quorvel::win32 {

// Where the About window's controls go at a DPI, in device pixels of its client area, from the
// one layout table in twips. Worked out again when the window comes to a monitor of another DPI.
struct AboutPlaces {
    RECT client{};
    RECT picture{};
    RECT versionLine{};
    RECT authorLine{};
    RECT siteLink{};
    RECT mailLink{};
    RECT okButton{};
    // The etched boxes of the three frames: a frame's top edge sits half a line below its top,
    // where a group box draws it.
    RECT versionFrame{};
    RECT authorFrame{};
    RECT linksFrame{};
    // The controls' font, Tahoma 8.25, as a LOGFONT height.
    int fontHeight = 0;
};

// lineHeight: the height of a line of the controls' font at that DPI, in pixels.
AboutPlaces AboutPlacesAt(UINT dpi, int lineHeight);

} // namespace quorvel::win32
