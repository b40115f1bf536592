#pragma once

namespace quorvel::win32 {

// The About window's picture as the program's resources hold it (about.rc): raw PPM pixels of
// resources/about/about.ppm for 96 DPI and of about@2x.ppm for screens of 150 % and more.
inline constexpr const wchar_t* AboutPictureResource = L"ABOUT_PICTURE";
inline constexpr const wchar_t* AboutPictureResource2x = L"ABOUT_PICTURE_2X";

} // namespace quorvel::win32
