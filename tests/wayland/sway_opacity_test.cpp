// The chosen alpha on Wayland, where no client may set a window's opacity: the window draws
// itself at the alpha and sway blends it over what lies below (a solid background here).
#include "tests/wayland/sway_session.h"

#include <QImage>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace quorvel::test {
namespace {

constexpr QRgb Background = qRgb(0x20, 0x40, 0x80); // run_under_sway.sh's output colour

// The output as it shows with the window at `transp`, and where the window is.
struct Shot {
    QImage image;
    SwaySession::Rect rect;
};

std::optional<Shot> ShotAt(SwaySession& session, int transp, const std::string& name) {
    session.WriteSettings("Transp=" + std::to_string(transp) + "\n");
    auto program = session.Launch("wayland");
    if (!session.WaitForWindow(true)) {
        return std::nullopt;
    }
    // The first frames may still be on their way: wait for two screenshots that agree.
    std::optional<Shot> shot;
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto path = session.Screenshot(name + std::to_string(attempt));
        if (!path) {
            return std::nullopt;
        }
        Shot now{QImage(QString::fromStdString(*path)).convertToFormat(QImage::Format_RGB32),
                 session.ProgramRect()};
        if (shot && shot->image == now.image && now.rect.width > 0) {
            return now;
        }
        shot = std::move(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

TEST(SwayOpacity, TheWindowIsBlendedOverTheBackgroundAtTransp128) {
    SwaySession session;
    const auto opaque = ShotAt(session, 255, "opaque");
    ASSERT_TRUE(opaque) << session.ProgramLog();
    const auto blended = ShotAt(session, 128, "blended");
    ASSERT_TRUE(blended) << session.ProgramLog();
    const SwaySession::Rect rect = blended->rect;
    ASSERT_GT(rect.width, 0);

    // The face (the skin) is halfway between its opaque colour and the background; the text
    // boxes draw themselves opaque, so a pixel is either halfway or as it was opaque.
    int pixels = 0;
    int halfway = 0;
    int unchanged = 0;
    int distinct = 0; // pixels whose opaque colour differs from the background at all
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const QRgb face = opaque->image.pixel(x, y);
            const QRgb seen = blended->image.pixel(x, y);
            const auto near = [](int got, int top, int bottom) {
                return std::abs(got - (top * 128 + bottom * 127) / 255) <= 12;
            };
            ++pixels;
            halfway += near(qRed(seen), qRed(face), qRed(Background)) &&
                               near(qGreen(seen), qGreen(face), qGreen(Background)) &&
                               near(qBlue(seen), qBlue(face), qBlue(Background))
                           ? 1
                           : 0;
            unchanged += near(qRed(seen), qRed(face), qRed(face)) &&
                                 near(qGreen(seen), qGreen(face), qGreen(face)) &&
                                 near(qBlue(seen), qBlue(face), qBlue(face))
                             ? 1
                             : 0;
            distinct += face != Background ? 1 : 0;
        }
    }
    EXPECT_GT(distinct, pixels * 9 / 10) << "the opaque window should hide the background";
    EXPECT_GT(halfway, pixels * 7 / 10) << halfway << " of " << pixels << " pixels blended";
    // A caret or a focus frame may blink between the shots: a few pixels may be neither.
    EXPECT_GT(halfway + unchanged, pixels * 98 / 100) << unchanged << " pixels opaque";
}

} // namespace
} // namespace quorvel::test
