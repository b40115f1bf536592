#pragma once

#include "ui/logic/window_layout.h"

#include <windows.h>

namespace quorvel::win32 {

// The DPI of a window's monitor; 96 where the system cannot tell.
inline constexpr UINT BaseDpi = 96;
UINT WindowDpi(HWND window);

// Twips to device pixels at a DPI: 1440 twips make one inch. Rounded to the nearest pixel, each
// edge and length alone, as the Linux window places its controls, so at 96 DPI both agree.
int TwipsToPixels(int twips, UINT dpi);
RECT TwipsRect(const layout::TwipsBox& box, UINT dpi);
// A height read back in pixels as the twips the program set: the fold toggles compare exactly.
float PixelsToTwips(int pixels, UINT dpi);

// A point size (a font's) in device pixels at a DPI, as a negative LOGFONT height (the
// character's height without its internal leading).
int PointsToFontHeight(double points, UINT dpi);

} // namespace quorvel::win32
