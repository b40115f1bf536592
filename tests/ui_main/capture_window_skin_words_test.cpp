#include "tests/ui_main/capture_window_fixture.h"

#include <QImage>

namespace quorvel::test {
namespace {

// Beside the two option boxes, where the built-in skin leaves room for their words.
const QRect WordsArea(177, 48, 64, 32);

int PixelsThatDiffer(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return differing;
}

TEST_F(CaptureWindowTest, TheBuiltInSkinCarriesTheWordsOfTheOptionBoxes) {
    Start();
    const QImage shown = form_->skin().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage plain = QImage(QStringLiteral(":/skin/skin.ppm")).convertToFormat(shown.format());
    ASSERT_EQ(shown.size(), plain.size());
    EXPECT_GT(PixelsThatDiffer(shown.copy(WordsArea), plain.copy(WordsArea)), 50);
    // Nothing but the words is drawn over it.
    EXPECT_EQ(PixelsThatDiffer(shown.copy(0, 0, WordsArea.left(), shown.height()),
                               plain.copy(0, 0, WordsArea.left(), shown.height())),
              0);
}

TEST_F(CaptureWindowTest, AUserSkinKeepsItsOwnLookWithoutWordsOverIt) {
    const std::string file = folder_.path() + "/skin.png";
    QImage picture(261, 88, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    skinFiles_ = {QString::fromStdString(file)};
    Start();
    EXPECT_EQ(form_->skin().toImage().convertToFormat(QImage::Format_RGB32), picture);
}

} // namespace
} // namespace quorvel::test
