// The About window on a screen of two device pixels to a pixel: each pixel of the flames is a
// solid block of 2 x 2 device pixels in its colour, not a blend of its neighbours.
#include "core/fire_animation.h"
#include "tests/about/about_fixture.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <string>

namespace quorvel::test {
namespace {

using FireScaleTest = AboutFixture;

constexpr int Scale = 2;

// The block of device pixels that the window's pixel (x, y) covers, when all are one colour.
testing::AssertionResult SolidBlock(const QImage& shot, int x, int y, QRgb expected) {
    for (int dy = 0; dy < Scale; ++dy) {
        for (int dx = 0; dx < Scale; ++dx) {
            const QRgb got = shot.pixel(x * Scale + dx, y * Scale + dy);
            if (got != expected) {
                return testing::AssertionFailure()
                       << "pixel " << x << "," << y << " device +" << dx << ",+" << dy << ": "
                       << std::hex << got << " not " << expected;
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(FireScaleTest, EachFirePixelIsASolidBlockOfDevicePixels) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    form().OpenOver(255);
    ASSERT_TRUE(WaitForFrames(40));
    // grab() paints now, without running the event loop: no frame comes in between.
    const QImage shot = form().grab().toImage();
    ASSERT_EQ(shot.size(), QSize(213 * Scale, 200 * Scale));
    EXPECT_TRUE(SolidBlock(shot, 0, 0, qRgb(0, 0, 0)));
    const FireGrids& grids = form().Grids();
    int hot = 0;
    for (int i = FireFirstColumn; i <= FireLastColumn; ++i) {
        for (int j = FireFirstRow; j <= FireLastRow; ++j) {
            const FireRgb colour = FireColour(grids.FireNow[FireCell(i, j + 1)]);
            const QRgb expected = qRgb(colour.r, colour.g, colour.b);
            ASSERT_TRUE(SolidBlock(shot, FireLeftStripX(i), FireStripY(j), expected));
            ASSERT_TRUE(SolidBlock(shot, FireRightStripX(i), FireStripY(j), expected));
            hot += expected != qRgb(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(hot, 100) << "forty frames make a flame";
}

} // namespace
} // namespace quorvel::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Offscreen unless a display is asked for (an X server shows the same under its own paint).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
