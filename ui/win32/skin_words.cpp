#include "ui/win32/skin_words.h"

#include "ui/logic/window_layout.h"
#include "ui/win32/gdi_object.h"
#include "ui/win32/picture/device_pixels.h"

#include <cmath>

namespace quorvel::win32 {
namespace {

constexpr COLORREF WordsInk = RGB(0xe6, 0xe9, 0xef);

int Scaled(double skinPixels, UINT dpi) {
    return static_cast<int>(std::lround(skinPixels * dpi / BaseDpi));
}

} // namespace

void DrawSkinWords(DibSection& skin, UINT dpi, const wchar_t* sourceWord,
                   const wchar_t* folderWord) {
    if (!skin.Valid()) {
        return;
    }
    namespace place = layout::skin_words;
    LOGFONTW description{};
    description.lfHeight = -Scaled(place::PixelSize, dpi);
    description.lfCharSet = RUSSIAN_CHARSET;
    description.lfQuality = ANTIALIASED_QUALITY;
    wcscpy_s(description.lfFaceName, L"Tahoma");
    GdiObject<HFONT> font(::CreateFontIndirectW(&description));
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        return;
    }
    const HGDIOBJ oldBitmap = ::SelectObject(dc, skin.Bitmap());
    const HGDIOBJ oldFont = ::SelectObject(dc, font.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, WordsInk);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    const auto word = [&](const wchar_t* text, double baseline) {
        const int top = Scaled(baseline, dpi) - metrics.tmAscent;
        RECT room{Scaled(place::Left, dpi), top, Scaled(place::Left + place::Room, dpi),
                  top + metrics.tmHeight};
        ::DrawTextW(dc, text, -1, &room,
                    DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    };
    word(sourceWord, place::SourceBaseline);
    word(folderWord, place::FolderBaseline);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    ::GdiFlush();
}

} // namespace quorvel::win32
