/*
 * Follows the skin from its embedded PPM bytes to the bitmap drawn at a given DPI, together with
 * the twips arithmetic that sizes the window it has to cover. The reader and the conversions are
 * tested on small made-up input first; the skin tests then use the same reader on the real
 * resources and compare the result with what LoadSkinPicture returns.
 */
#include "tests/support/case_name.h"
#include "ui/logic/window_layout.h"
#include "ui/win32/picture/device_pixels.h"
#include "ui/win32/picture/ppm_pixels.h"
#include "ui/win32/picture/resource_bytes.h"
#include "ui/win32/picture/skin_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quorvel::win32 {
namespace {

// --- The PPM reader ---

struct PpmCase {
    std::string name;
    std::string bytes;
    bool read;
};

class PpmTest : public testing::TestWithParam<PpmCase> {};

TEST_P(PpmTest, ReadsOnlyWholeEightBitPictures) {
    const auto pixels = PixelsFromPpm(GetParam().bytes);
    EXPECT_EQ(pixels.has_value(), GetParam().read);
}

// The header's fields may be parted by newlines, spaces or a comment line. CutShort has five of
// the six bytes that 2 x 1 pixels need. Huge claims 99999 * 99999 * 3 bytes, about 30 thousand
// million, which does not fit in 32 bits, so its size must not wrap round to something three bytes
// could satisfy. ZeroWide lacks no pixel bytes and is still refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, PpmTest,
    testing::Values(PpmCase{"OnePixel", std::string("P6\n1 1\n255\n\x01\x02\x03", 14), true},
                    PpmCase{"Comment", std::string("P6\n# made\n1 1 255 abc"), true},
                    PpmCase{"CutShort", std::string("P6\n2 1\n255\nabcde"), false},
                    PpmCase{"SixteenBit", std::string("P6\n1 1\n65535\nabcdef"), false},
                    PpmCase{"Ascii", std::string("P3\n1 1\n255\n1 2 3"), false},
                    PpmCase{"ZeroWide", std::string("P6\n0 1\n255\n"), false},
                    PpmCase{"Huge", std::string("P6\n99999 99999\n255\nabc"), false},
                    PpmCase{"NoPixelsAtAll", std::string("P6\n1 1\n255"), false},
                    PpmCase{"Empty", std::string(), false}),
    [](const auto& row) { return test::CaseName(row.param.name); });

// Each pixel grows from three bytes to four with red and blue swapped: 10 20 30 becomes 30 20 10
// 00. Four bytes a pixel also means that rows need no padding.
TEST(PpmPixels, TurnsRgbIntoTheDibsOrder) {
    const auto pixels = PixelsFromPpm(std::string("P6\n2 1\n255\n\x10\x20\x30\x40\x50\x60", 17));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 2);
    EXPECT_EQ(pixels->height, 1);
    const std::vector<std::uint8_t> expected{0x30, 0x20, 0x10, 0, 0x60, 0x50, 0x40, 0};
    EXPECT_EQ(pixels->bytes, expected);
}

// --- Twips at a DPI ---

struct DpiCase {
    unsigned dpi;
    int windowWidth;
    int foldedHeight;
    int unfoldedHeight;
};

class DpiTest : public testing::TestWithParam<DpiCase> {};

// Multiplying back is not enough for the round trip: the unfolded height is 286 pixels at 120 DPI
// and 343 at 144, which are 3432 and 3430 twips, yet both must read back as the one
// UnfoldedHeight.
TEST_P(DpiTest, PlacesTheWindowAndReadsItsHeightsBack) {
    const DpiCase& c = GetParam();
    EXPECT_EQ(TwipsToPixels(layout::WindowWidth, c.dpi), c.windowWidth);
    const int folded = TwipsToPixels(static_cast<int>(layout::FoldedHeight), c.dpi);
    const int unfolded = TwipsToPixels(static_cast<int>(layout::UnfoldedHeight), c.dpi);
    EXPECT_EQ(folded, c.foldedHeight);
    EXPECT_EQ(unfolded, c.unfoldedHeight);
    // The fold toggles compare the height read back exactly with the twips set.
    EXPECT_EQ(PixelsToTwips(folded, c.dpi), layout::FoldedHeight);
    EXPECT_EQ(PixelsToTwips(unfolded, c.dpi), layout::UnfoldedHeight);
    // Landing on the layout's height must not reach a whole pixel away, or a window one pixel too
    // tall would pass for a folded one.
    EXPECT_NE(PixelsToTwips(folded + 1, c.dpi), layout::FoldedHeight);
}

// Sizes are rounded from twips at each DPI, not scaled from the 96 DPI pixels: the unfolded height
// is 229 at 96 but 457, not 458, at 192.
INSTANTIATE_TEST_SUITE_P(Scales, DpiTest,
                         testing::Values(DpiCase{96, 261, 88, 229}, DpiCase{120, 326, 110, 286},
                                         DpiCase{144, 392, 132, 343}, DpiCase{192, 522, 176, 457}),
                         [](const auto& row) { return std::to_string(row.param.dpi); });

TEST(DevicePixels, RoundsEachEdgeAsTheLinuxWindowDoes) {
    // 2400 twips is 160 pixels, 195 twips 13 pixels at 96 DPI: the source option's box.
    const RECT box = TwipsRect(layout::SourceOption.box, 96);
    EXPECT_EQ(box.left, 160);
    EXPECT_EQ(box.top, 48);
    EXPECT_EQ(box.right - box.left, 13);
    EXPECT_EQ(box.bottom - box.top, 13);
}

TEST(DevicePixels, GivesFontHeightsInPixelsOfTheDpi) {
    // 8.25 points * 96 / 72 is 11 pixels. The minus sign makes GDI take it as the height of the
    // characters, without the internal leading a positive height includes.
    EXPECT_EQ(PointsToFontHeight(8.25, 96), -11);
    EXPECT_EQ(PointsToFontHeight(8.25, 192), -22);
}

// --- The built-in skin ---

TEST(SkinPicture, IsEmbeddedAtBothScales) {
    const auto small = PixelsFromPpm(ResourceBytes(SkinResource));
    const auto large = PixelsFromPpm(ResourceBytes(SkinResource2x));
    ASSERT_TRUE(small);
    ASSERT_TRUE(large);
    EXPECT_EQ(small->width, 261);
    EXPECT_EQ(small->height, 88);
    EXPECT_EQ(large->width, 522);
    EXPECT_EQ(large->height, 176);
    EXPECT_TRUE(ResourceBytes(L"NO_SUCH_PICTURE").empty());
}

struct SkinScaleCase {
    unsigned dpi;
    int width;
    int height;
};

class SkinScaleTest : public testing::TestWithParam<SkinScaleCase> {};

TEST_P(SkinScaleTest, CoversTheFoldedWindowAtItsDpi) {
    const DibSection skin = LoadSkinPicture(GetParam().dpi);
    ASSERT_TRUE(skin.Valid());
    EXPECT_EQ(skin.Width(), GetParam().width);
    EXPECT_EQ(skin.Height(), GetParam().height);
}

// The same widths and folded heights as in DpiTest's rows, so the skin neither leaves a gap nor is
// cut off.
INSTANTIATE_TEST_SUITE_P(Scales, SkinScaleTest,
                         testing::Values(SkinScaleCase{96, 261, 88}, SkinScaleCase{144, 392, 132},
                                         SkinScaleCase{192, 522, 176}),
                         [](const auto& row) { return std::to_string(row.param.dpi); });

TEST(SkinPicture, HoldsTheResourcesPixelsAtItsOwnScale) {
    const auto pixels = PixelsFromPpm(ResourceBytes(SkinResource));
    ASSERT_TRUE(pixels);
    const DibSection skin = LoadSkinPicture(96);
    ASSERT_TRUE(skin.Valid());
    // One comparison covers the whole picture, so the bitmap must keep the reader's row order and
    // its fourth bytes as well as the colours.
    EXPECT_EQ(std::memcmp(skin.Bits(), pixels->bytes.data(), pixels->bytes.size()), 0);
}

TEST(SkinPicture, ScalesWithoutLosingTheColours) {
    // A flat picture stays flat when GDI resamples it: the 150 % skin is the 2x one made smaller.
    BgrxPixels flat{4, 4, std::vector<std::uint8_t>(64, 0)};
    for (std::size_t i = 0; i < flat.bytes.size(); i += 4) {
        flat.bytes[i] = 0x40;
        flat.bytes[i + 1] = 0x80;
        flat.bytes[i + 2] = 0xC0;
    }
    const DibSection scaled = ScaledPicture(DibSection(flat), 3, 3);
    ASSERT_TRUE(scaled.Valid());
    // Nine pixels of the 3 x 3 result, each within 2 of the source to allow for rounding; the
    // fourth byte is not compared.
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(scaled.Bits()[i * 4 + 0], 0x40, 2);
        EXPECT_NEAR(scaled.Bits()[i * 4 + 1], 0x80, 2);
        EXPECT_NEAR(scaled.Bits()[i * 4 + 2], 0xC0, 2);
    }
}

} // namespace
} // namespace quorvel::win32
