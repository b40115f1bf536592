#include "core/fire_animation.h"
#include "core/fixed_seed_random.h"
#include "ui/win32/about/fire_canvas.h"
#include "ui/win32/picture/dib_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::win32 {
namespace {

// The picture's place on the About window's client area at 96 DPI, and its size there.
constexpr int PictureLeft = 4;
constexpr int PictureTop = 4;
constexpr int PictureWidth = 204;
constexpr int PictureHeight = 80;

int Scaled(int pixels, UINT dpi) {
    return ::MulDiv(pixels, static_cast<int>(dpi), 96);
}

// A picture whose every pixel differs from its neighbours, so a pixel painted in the wrong place
// or left out shows.
BgrxPixels Pattern(int width, int height) {
    BgrxPixels pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::size_t k = 0; k < pixels.bytes.size(); ++k) {
        pixels.bytes[k] = static_cast<std::uint8_t>((k * 7U + k / 997U) & 0xFFU);
    }
    return pixels;
}

// What a screen DC would get: the canvas copied into a DIB of its size, filled first with a mark.
std::vector<std::uint32_t> Copied(const FireCanvas& canvas, bool flamesOnly, std::uint32_t mark) {
    DibSection target(canvas.Width(), canvas.Height());
    EXPECT_TRUE(target.Valid());
    auto* const bits = reinterpret_cast<std::uint32_t*>(target.Bits());
    const std::size_t count = std::size_t(canvas.Width()) * canvas.Height();
    std::fill(bits, bits + count, mark);
    HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, target.Bitmap());
    if (flamesOnly) {
        canvas.BlitFlames(dc);
    } else {
        canvas.Blit(dc);
    }
    ::GdiFlush();
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    std::vector<std::uint32_t> pixels(bits, bits + count);
    for (auto& pixel : pixels) {
        pixel &= 0xFFFFFFU;
    }
    return pixels;
}

// The picture with the flames as a frame paints them, worked out cell by cell from the grids: a
// cell of the window at 96 DPI covers the device pixels from its edge to the next one's.
std::vector<std::uint32_t> Expected(const BgrxPixels& picture, const FireGrids& grids, UINT dpi) {
    std::vector<std::uint32_t> pixels(std::size_t(picture.width) * picture.height);
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        pixels[k] = picture.bytes[k * 4] | (picture.bytes[k * 4 + 1] << 8U) |
                    (picture.bytes[k * 4 + 2] << 16U);
    }
    const auto fill = [&](int x, int y, FireRgb colour) {
        const int originX = Scaled(PictureLeft, dpi);
        const int originY = Scaled(PictureTop, dpi);
        for (int row = Scaled(y, dpi) - originY; row < Scaled(y + 1, dpi) - originY; ++row) {
            for (int column = Scaled(x, dpi) - originX; column < Scaled(x + 1, dpi) - originX;
                 ++column) {
                if (row >= 0 && column >= 0 && row < picture.height && column < picture.width) {
                    pixels[std::size_t(row) * picture.width + column] =
                        static_cast<std::uint32_t>(colour.b | (colour.g << 8) | (colour.r << 16));
                }
            }
        }
    };
    for (int i = FireFirstColumn; i <= FireLastColumn; ++i) {
        for (int j = FireFirstRow; j <= FireLastRow; ++j) {
            const FireRgb colour = FireColour(grids.FireNow[FireCell(i, j + 1)]);
            fill(FireLeftStripX(i), FireStripY(j), colour);
            fill(FireRightStripX(i), FireStripY(j), colour);
        }
    }
    return pixels;
}

class FireCanvasAtDpi : public testing::TestWithParam<UINT> {};

TEST_P(FireCanvasAtDpi, PaintsEachCellOverWholeDevicePixelsAndKeepsThePictureAround) {
    const UINT dpi = GetParam();
    const BgrxPixels picture = Pattern(Scaled(PictureWidth, dpi), Scaled(PictureHeight, dpi));
    FireCanvas canvas(DibSection(picture), PictureLeft, PictureTop, dpi);
    ASSERT_TRUE(canvas.Valid());
    FireGrids grids;
    FixedSeedRandom random;
    // Enough frames for the heat to reach the strips' outer columns and upper rows.
    for (int frame = 0; frame < 40; ++frame) {
        canvas.Step(grids, random);
    }
    const auto expected = Expected(picture, grids, dpi);
    const auto shown = Copied(canvas, false, 0x123456U);
    ASSERT_EQ(shown.size(), expected.size());
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        wrong += shown[k] != expected[k] ? 1U : 0U;
    }
    EXPECT_EQ(wrong, 0U) << "pixels unlike the grids' colours or the picture at " << dpi << " DPI";
    EXPECT_EQ(canvas.PixelAt(FireLeftStripX(12), FireStripY(1)),
              expected[std::size_t(Scaled(FireStripY(1) - PictureTop, dpi)) * picture.width +
                       Scaled(FireLeftStripX(12) - PictureLeft, dpi)]);
}

TEST_P(FireCanvasAtDpi, AFrameSendsTheFlamesBandAndNothingElse) {
    const UINT dpi = GetParam();
    const BgrxPixels picture = Pattern(Scaled(PictureWidth, dpi), Scaled(PictureHeight, dpi));
    FireCanvas canvas(DibSection(picture), PictureLeft, PictureTop, dpi);
    FireGrids grids;
    FixedSeedRandom random;
    canvas.Step(grids, random);
    constexpr std::uint32_t Mark = 0x00FF00U;
    const auto whole = Copied(canvas, false, Mark);
    const auto band = Copied(canvas, true, Mark);
    // From the left strip's first column to the right strip's last, the top row to the bottom.
    const int left = Scaled(FireLeftStripX(FireFirstColumn) - PictureLeft, dpi);
    const int right = Scaled(FireRightStripX(FireLastColumn) + 1 - PictureLeft, dpi);
    const int top = Scaled(FireStripY(FireLastRow) - PictureTop, dpi);
    const int bottom = Scaled(FireStripY(FireFirstRow) + 1 - PictureTop, dpi);
    for (int row = 0; row < canvas.Height(); ++row) {
        for (int column = 0; column < canvas.Width(); ++column) {
            const std::size_t at = std::size_t(row) * canvas.Width() + column;
            const bool inside = column >= left && column < right && row >= top && row < bottom;
            ASSERT_EQ(band[at], inside ? whole[at] : Mark) << "at " << column << ", " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, FireCanvasAtDpi, testing::Values(96U, 120U, 144U, 168U, 192U),
                         [](const auto& row) { return "Dpi" + std::to_string(row.param); });

} // namespace
} // namespace quorvel::win32
