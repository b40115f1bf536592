// The window on a screen of two device pixels to a pixel: the built-in pictures come from their
// @2x images, not blown up from the 1x ones.
#include "tests/ui_main/capture_window_fixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <cstdlib>

namespace quorvel::test {
namespace {

// The strip's tools, left of the option boxes and below the name box: skin only, no words.
const QRect ToolsArea(4, 48, 140, 36);

// The mean difference of the channels of two images of one size, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

QImage Crop(const QImage& image, const QRect& logical, int scale) {
    return image.copy(logical.x() * scale, logical.y() * scale, logical.width() * scale,
                      logical.height() * scale);
}

TEST_F(CaptureWindowTest, AtTwiceTheScaleTheSkinIsItsSharpPicture) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    Start();
    const QImage shot = form_->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(522, 88 * 2));
    const QImage sharp(QStringLiteral(":/skin/skin@2x.ppm"));
    const QImage blown = QImage(QStringLiteral(":/skin/skin.ppm"))
                             .scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double fromSharp = MeanDifference(Crop(shot, ToolsArea, 2), Crop(sharp, ToolsArea, 2));
    const double fromBlown = MeanDifference(Crop(shot, ToolsArea, 2), Crop(blown, ToolsArea, 2));
    EXPECT_LT(fromSharp, 1.0);
    EXPECT_GT(fromBlown, 2.0 * fromSharp + 1.0);
}

} // namespace
} // namespace quorvel::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
