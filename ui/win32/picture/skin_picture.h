#pragma once

#include "ui/win32/picture/dib_section.h"

#include <windows.h>

namespace quorvel::win32 {

// The resource names of the built-in skin, as resources/win32/quorvel.rc embeds them: the
// picture for 96 DPI and the one of twice its pixels.
inline constexpr const wchar_t* SkinResource = L"SKIN";
inline constexpr const wchar_t* SkinResource2x = L"SKIN_2X";

// The built-in skin at a monitor's DPI, the size of the folded window there: the picture whose
// scale is nearest, resampled when the DPI is between. An empty section when the resource is
// missing or damaged; the window then shows its plain background.
DibSection LoadSkinPicture(UINT dpi);

// A picture drawn at another size with GDI's smoothing.
DibSection ScaledPicture(const DibSection& from, int width, int height);

} // namespace quorvel::win32
