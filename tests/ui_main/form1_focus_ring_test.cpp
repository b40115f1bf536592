#include "tests/support/case_name.h"
#include "tests/ui_main/form1_fixture.h"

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

class Form1FocusRingTest : public Form1Test, public testing::WithParamInterface<const char*> {};

// Each control that can take the focus shows it with a ring that stands out at least 3:1 from
// what lies just outside it, on the skin or on the panel.
TEST_P(Form1FocusRingTest, TheFocusedControlIsRingedClearly) {
    Start();
    Click("Image3"); // the settings panel, for the panel's controls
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
    Text5()->setFocus(Qt::OtherFocusReason);
    if (control != Text5()) {
        EXPECT_NE(form_->grab().toImage().pixelColor(onRing), Ring) << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, Form1FocusRingTest,
                         testing::Values("Text5", "Check1", "Check2", "Text7", "HScroll1", "Check4",
                                         "Text6", "Command1"),
                         [](const auto& testInfo) { return std::string(testInfo.param); });

} // namespace
} // namespace quorvel::test
