#pragma once

#include "core/fire_animation.h"
#include "platform/random_source.h"
#include "ui/win32/picture/dib_section.h"

#include <windows.h>

#include <array>

namespace quorvel::win32 {

// The About window's picture with the two flames over its ends, in one DIB section of the
// picture's size in device pixels: a frame writes the flames' pixels into it and goes to the
// screen as one BitBlt. A pixel of a flame (of the window at 96 DPI) covers whole device pixels,
// so the flames stay sharp at any scale.
class FireCanvas final {
public:
    // picture: the picture, already at its size on the screen; pictureLeft and pictureTop: its
    // place on the client area in pixels at 96 DPI; dpi: the window's.
    FireCanvas(DibSection picture, int pictureLeft, int pictureTop, UINT dpi);
    FireCanvas(const FireCanvas&) = delete;
    FireCanvas& operator=(const FireCanvas&) = delete;
    ~FireCanvas();

    // One step of the grids, its colours painted into both strips.
    void Step(FireGrids& grids, RandomSource& random);
    // The picture with the flames as they stand, at the top left of dc.
    void Blit(HDC dc) const;
    // Only the band a frame changes, from the flames' top row to the bottom: one BitBlt.
    void BlitFlames(HDC dc) const;

    bool Valid() const { return canvas_.Valid() && dc_ != nullptr; }
    int Width() const { return canvas_.Width(); }
    int Height() const { return canvas_.Height(); }
    // The colour (0xRRGGBB) of the pixel of the window at 96 DPI (x, y), for tests.
    unsigned PixelAt(int x, int y) const;

private:
    // The device pixels [first, end) that one pixel of the window at 96 DPI covers, clipped to
    // the canvas; worked out once, since a frame paints 2,784 of them.
    struct Span {
        int first = 0;
        int end = 0;
    };
    void Paint(Span columns, Span rows, FireRgb colour);
    int DeviceX(int x) const;
    int DeviceY(int y) const;
    Span Columns(int x) const;
    Span Rows(int y) const;

    DibSection canvas_;
    int pictureLeft_;
    int pictureTop_;
    UINT dpi_;
    std::array<Span, FireColumns> leftColumns_{};
    std::array<Span, FireColumns> rightColumns_{};
    std::array<Span, FireRows> rows_{};
    // The canvas stays selected into its own memory DC for its whole life.
    HDC dc_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
};

} // namespace quorvel::win32
