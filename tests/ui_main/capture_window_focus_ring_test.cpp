#include "tests/support/case_name.h"
#include "tests/ui_main/capture_window_fixture.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace quorvel::test {
namespace {

const QColor Ring(0xff, 0xc5, 0x33);

// WCAG's relative luminance and the contrast of two colours.
double Luminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
    const double x = Luminance(a);
    const double y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

class CaptureWindowFocusRingTest : public CaptureWindowTest,
                                   public testing::WithParamInterface<const char*> {};

// Each control that can take the focus shows it with a ring that stands out at least 3:1 from
// what lies just outside it, on the skin or on the panel.
TEST_P(CaptureWindowFocusRingTest, TheFocusedControlIsRingedClearly) {
    Start();
    Click("settingsButton"); // the settings panel, for the panel's controls
    auto* control = Find<QWidget>(GetParam());
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(control->hasFocus(), 10000);
    const QRect place = control->geometry();
    const QImage before = form_->grab().toImage();
    const QPoint onRing(place.left() - 2, place.center().y());
    const QPoint outside(place.left() - 5, place.center().y());
    EXPECT_EQ(before.pixelColor(onRing), Ring) << GetParam();
    EXPECT_GE(Contrast(before.pixelColor(onRing), before.pixelColor(outside)), 3.0) << GetParam();
    // The ring follows the focus away.
    NameBox()->setFocus(Qt::OtherFocusReason);
    if (control != NameBox()) {
        EXPECT_NE(form_->grab().toImage().pixelColor(onRing), Ring) << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, CaptureWindowFocusRingTest,
                         testing::Values("nameBox", "sourceOption", "folderModeBox", "prefixBox",
                                         "transparencyBar", "soundsBox", "saveFolderBox",
                                         "saveFolderButton"),
                         [](const auto& testInfo) { return std::string(testInfo.param); });

} // namespace
} // namespace quorvel::test
