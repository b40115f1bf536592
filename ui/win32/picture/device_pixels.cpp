#include "ui/win32/picture/device_pixels.h"

#include <cmath>

namespace quorvel::win32 {
namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double PointsPerInch = 72.0;

} // namespace

UINT WindowDpi(HWND window) {
    // GetDpiForWindow is Windows 10's; found at run time so the program starts on older ones.
    using DpiForWindow = UINT(WINAPI*)(HWND);
    static const auto DpiForWindowCall = [] {
        HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        FARPROC found = user32 != nullptr ? ::GetProcAddress(user32, "GetDpiForWindow") : nullptr;
        return reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(found));
    }();
    const UINT dpi =
        DpiForWindowCall != nullptr && window != nullptr ? DpiForWindowCall(window) : 0;
    if (dpi != 0) {
        return dpi;
    }
    HDC screen = ::GetDC(nullptr);
    const int fromScreen = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ::ReleaseDC(nullptr, screen);
    }
    return fromScreen > 0 ? static_cast<UINT>(fromScreen) : BaseDpi;
}

int TwipsToPixels(int twips, UINT dpi) {
    return static_cast<int>(std::lround(twips * static_cast<double>(dpi) / TwipsPerInch));
}

RECT TwipsRect(const layout::TwipsBox& box, UINT dpi) {
    const int left = TwipsToPixels(box.left, dpi);
    const int top = TwipsToPixels(box.top, dpi);
    return RECT{left, top, left + TwipsToPixels(box.width, dpi),
                top + TwipsToPixels(box.height, dpi)};
}

float PixelsToTwips(int pixels, UINT dpi) {
    // The heights the program sets are whole twips; the pixel count rounds back to them.
    for (const float height :
         {layout::FoldedHeight, layout::UnfoldedHeight, layout::DesignHeight}) {
        if (TwipsToPixels(static_cast<int>(height), dpi) == pixels) {
            return height;
        }
    }
    return static_cast<float>(pixels * TwipsPerInch / dpi);
}

int PointsToFontHeight(double points, UINT dpi) {
    return -static_cast<int>(std::lround(points * dpi / PointsPerInch));
}

} // namespace quorvel::win32
