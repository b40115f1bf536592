/*
 * Keeps the picture and the flames' colours in one bitmap and copies it to a device context. The
 * constructor works out once which device pixels each flame cell covers in both strips. Step
 * advances the grids and writes each reported colour into both strips; Blit or BlitFlames then
 * shows the result. The code writes the pixels straight into memory that GDI also uses through
 * dc_, so GdiFlush has to come before such access.
 */
#include "ui/win32/about/fire_canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace quorvel::win32 {

FireCanvas::FireCanvas(DibSection picture, int pictureLeft, int pictureTop, UINT dpi)
    : canvas_(std::move(picture)), pictureLeft_(pictureLeft), pictureTop_(pictureTop), dpi_(dpi) {
    if (!canvas_.Valid()) {
        return;
    }
    for (int i = 0; i < FireColumns; ++i) {
        leftColumns_[static_cast<std::size_t>(i)] = Columns(FireLeftStripX(i));
        rightColumns_[static_cast<std::size_t>(i)] = Columns(FireRightStripX(i));
    }
    for (int j = 0; j < FireRows; ++j) {
        rows_[static_cast<std::size_t>(j)] = Rows(FireStripY(j));
    }
    dc_ = ::CreateCompatibleDC(nullptr);
    // Stays null if the DC cannot be made; Valid() is then false, and the drawing methods do
    // nothing.
    if (dc_ != nullptr) {
        oldBitmap_ = ::SelectObject(dc_, canvas_.Bitmap());
    }
}

// The bitmap is selected out before the DC goes, and canvas_ is destroyed only after this body,
// when no DC holds its bitmap any more.
FireCanvas::~FireCanvas() {
    if (dc_ != nullptr) {
        ::SelectObject(dc_, oldBitmap_);
        ::DeleteDC(dc_);
    }
}

int FireCanvas::DeviceX(int x) const {
    return ::MulDiv(x, static_cast<int>(dpi_), 96) -
           ::MulDiv(pictureLeft_, static_cast<int>(dpi_), 96);
}

int FireCanvas::DeviceY(int y) const {
    return ::MulDiv(y, static_cast<int>(dpi_), 96) -
           ::MulDiv(pictureTop_, static_cast<int>(dpi_), 96);
}

// The end is the next position's start, so neighbours meet without gap or overlap even where
// rounding makes them unequal: at 144 DPI and pictureLeft_ 0, x = 1 covers [2, 3) and x = 2 covers
// [3, 5). Outside the canvas the end is not past the start, and Paint skips it.
FireCanvas::Span FireCanvas::Columns(int x) const {
    return {std::max(DeviceX(x), 0), std::min(DeviceX(x + 1), canvas_.Width())};
}

FireCanvas::Span FireCanvas::Rows(int y) const {
    return {std::max(DeviceY(y), 0), std::min(DeviceY(y + 1), canvas_.Height())};
}

void FireCanvas::Paint(Span columns, Span rows, FireRgb colour) {
    // Blue goes into the lowest byte: r 0x12, g 0x34, b 0x56 make 0x123456.
    const auto bgrx = static_cast<std::uint32_t>(colour.b) |
                      (static_cast<std::uint32_t>(colour.g) << 8U) |
                      (static_cast<std::uint32_t>(colour.r) << 16U);
    auto* const pixels = reinterpret_cast<std::uint32_t*>(canvas_.Bits());
    for (int row = rows.first; row < rows.end; ++row) {
        std::uint32_t* const line = pixels + static_cast<std::ptrdiff_t>(row) * canvas_.Width();
        for (int column = columns.first; column < columns.end; ++column) {
            line[column] = bgrx;
        }
    }
}

void FireCanvas::Step(FireGrids& grids, RandomSource& random) {
    if (!Valid()) {
        // Without a canvas the grids still advance; only the colours are dropped.
        FireStep(grids, random, [](int, int, FireRgb) {});
        return;
    }
    // GDI may still be drawing into the section (the last Blit): its writes come first.
    ::GdiFlush();
    FireStep(grids, random, [this](int i, int j, FireRgb colour) {
        const Span rows = rows_[static_cast<std::size_t>(j)];
        Paint(leftColumns_[static_cast<std::size_t>(i)], rows, colour);
        Paint(rightColumns_[static_cast<std::size_t>(i)], rows, colour);
    });
}

void FireCanvas::Blit(HDC dc) const {
    if (Valid()) {
        ::BitBlt(dc, 0, 0, canvas_.Width(), canvas_.Height(), dc_, 0, 0, SRCCOPY);
    }
}

void FireCanvas::BlitFlames(HDC dc) const {
    if (!Valid()) {
        return;
    }
    // Rows count upwards, so the last row gives the top edge and the first the bottom. The + 1
    // takes in the whole of the outermost pixel.
    const int left = std::max(DeviceX(FireLeftStripX(FireFirstColumn)), 0);
    const int right = std::min(DeviceX(FireRightStripX(FireLastColumn) + 1), canvas_.Width());
    const int top = std::max(DeviceY(FireStripY(FireLastRow)), 0);
    const int bottom = std::min(DeviceY(FireStripY(FireFirstRow) + 1), canvas_.Height());
    ::BitBlt(dc, left, top, right - left, bottom - top, dc_, left, top, SRCCOPY);
}

unsigned FireCanvas::PixelAt(int x, int y) const {
    if (!Valid()) {
        return 0;
    }
    ::GdiFlush();
    const int column = DeviceX(x);
    const int row = DeviceY(y);
    if (column < 0 || row < 0 || column >= canvas_.Width() || row >= canvas_.Height()) {
        return 0;
    }
    const auto* const pixels = reinterpret_cast<const std::uint32_t*>(canvas_.Bits());
    return pixels[static_cast<std::ptrdiff_t>(row) * canvas_.Width() + column] & 0xFFFFFFU;
}

} // namespace quorvel::win32
