// The transparency bar as the mouse meets it: presses on its arrows, its track on either side of
// the thumb, a held press, a drag and the wheel, at the places the style draws them.
#include "tests/ui_main/capture_window_fixture.h"
#include "tests/ui_main/scroll_bar_part.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <chrono>
#include <string>
#include <vector>

namespace quorvel::test {
namespace {

// Where the user sees each part: by screen side, whatever the bar calls it inside.
enum class Spot { LeftArrow, RightArrow, TrackLeftOfThumb, TrackRightOfThumb };

QPoint SpotOn(QScrollBar* bar, Spot spot) {
    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = ScrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    const int y = bar->height() / 2;
    switch (spot) {
    case Spot::LeftArrow:
        return {groove.left() / 2, y};
    case Spot::RightArrow:
        return {(groove.right() + bar->width()) / 2, y};
    case Spot::TrackLeftOfThumb:
        return {(groove.left() + thumb.left()) / 2, y};
    case Spot::TrackRightOfThumb:
        return {(thumb.right() + groove.right()) / 2, y};
    }
    return {};
}

struct MouseCase {
    int start;
    Spot spot;
    int after;
};

class OpacityBarMouseTest : public CaptureWindowTest {
protected:
    QScrollBar* ShownBar(int start) {
        Start({{"Transp", std::to_string(start)}});
        Click("settingsButton");
        QScrollBar* bar = TransparencyBar();
        EXPECT_EQ(bar->value(), start);
        return bar;
    }
    void ExpectApplied(int alpha) {
        EXPECT_EQ(Stored("Transp"), std::to_string(alpha));
        EXPECT_NEAR(form_->windowOpacity(), alpha / 255.0, 0.002);
    }
};

TEST_F(OpacityBarMouseTest, EachClickMovesTheValueTowardsTheSideClicked) {
    // 255 at the left end, 32 at the right: an arrow by one, the track by ten, never past an end.
    const std::vector<MouseCase> cases = {
        {255, Spot::RightArrow, 254},        {255, Spot::LeftArrow, 255},
        {254, Spot::LeftArrow, 255},         {33, Spot::RightArrow, 32},
        {32, Spot::RightArrow, 32},          {32, Spot::LeftArrow, 33},
        {255, Spot::TrackRightOfThumb, 245}, {32, Spot::TrackLeftOfThumb, 42},
        {140, Spot::TrackRightOfThumb, 130}, {140, Spot::TrackLeftOfThumb, 150},
        {36, Spot::TrackRightOfThumb, 32},   {250, Spot::TrackLeftOfThumb, 255},
    };
    for (const MouseCase& c : cases) {
        QScrollBar* bar = ShownBar(c.start);
        const QPoint at = SpotOn(bar, c.spot);
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        EXPECT_EQ(bar->value(), c.after) << "from " << c.start << " at " << at.x();
        ExpectApplied(c.after);
        form_.reset();
    }
}

TEST_F(OpacityBarMouseTest, AHeldPressOnTheTrackRepeatsTowardsTheMouse) {
    QScrollBar* bar = ShownBar(255);
    QTest::mousePress(bar, Qt::LeftButton, {}, SpotOn(bar, Spot::TrackRightOfThumb));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (bar->value() > 235 && std::chrono::steady_clock::now() < deadline) {
        QTest::qWait(10);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, SpotOn(bar, Spot::TrackRightOfThumb));
    EXPECT_LE(bar->value(), 235) << "the press did not repeat";
    EXPECT_EQ((255 - bar->value()) % 10, 0);
    ExpectApplied(bar->value());
}

TEST_F(OpacityBarMouseTest, DraggingTheThumbFollowsTheMouseAndAppliesOnRelease) {
    QScrollBar* bar = ShownBar(255);
    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = ScrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    // To the right end: the thumb follows, the opacity waits for the release.
    const QPoint end(groove.right() + thumb.width(), thumb.center().y());
    QMouseEvent move(QEvent::MouseMove, end, bar->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(bar->sliderPosition(), 32);
    EXPECT_EQ(bar->value(), 255);
    EXPECT_EQ(Stored("Transp"), "255");
    QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
    EXPECT_EQ(bar->value(), 32);
    ExpectApplied(32);
}

TEST_F(OpacityBarMouseTest, TheWheelMovesTheValue) {
    QScrollBar* bar = ShownBar(140);
    const QPoint at = bar->rect().center();
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_NE(bar->value(), 140);
    ExpectApplied(bar->value());
}

} // namespace
} // namespace quorvel::test
