// The main window's keys, presses and focus moves that a window manager would see.
#include "tests/support/case_name.h"
#include "tests/ui_main/form1_fixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace quorvel::test {
namespace {

// --- The transparency bar ---

struct BarKeyCase {
    const char* name;
    Qt::Key key;
    // The value after one press, with 100 stored at the start; that is far enough from both ends,
    // 32 and 255, for a step of 10 not to be cut short.
    int expected; // from 100
    friend void PrintTo(const BarKeyCase& c, std::ostream* out) { *out << c.name; }
};

class Form1BarKeyTest : public Form1Test, public testing::WithParamInterface<BarKeyCase> {};

TEST_P(Form1BarKeyTest, MovesTheThumbTheWayTheKeyPoints) {
    Start({{"Transp", "100"}});
    // The bar is built and shown only by unfolding the panel, and it needs to be visible to take
    // the focus.
    Click("Image3");
    QScrollBar* bar = HScroll1();
    bar->setFocus();
    QTest::keyClick(bar, GetParam().key);
    EXPECT_EQ(bar->value(), GetParam().expected);
    // A single key press is stored at once, without waiting for the panel to close or the run to
    // end.
    EXPECT_EQ(Stored("Transp"), std::to_string(GetParam().expected));
}

// High values lie at the left, so the keys that point left or up raise the value: Left gives 101
// and PageUp 110. Home goes to the opaque end, 255, and End to the lowest value, 32.
INSTANTIATE_TEST_SUITE_P(
    Keys, Form1BarKeyTest,
    testing::Values(BarKeyCase{"Left", Qt::Key_Left, 101}, BarKeyCase{"Up", Qt::Key_Up, 101},
                    BarKeyCase{"Right", Qt::Key_Right, 99}, BarKeyCase{"Down", Qt::Key_Down, 99},
                    BarKeyCase{"PageUp", Qt::Key_PageUp, 110},
                    BarKeyCase{"PageDown", Qt::Key_PageDown, 90},
                    BarKeyCase{"Home", Qt::Key_Home, 255}, BarKeyCase{"End", Qt::Key_End, 32}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Where the thumb's left edge is drawn for a value.
int ThumbLeft(QScrollBar* bar, int value) {
    // This moves the real bar and does not put it back, so the value stays changed for whatever
    // follows.
    bar->setValue(value);
    // Filled in by hand because the scroll bar's own initStyleOption is protected. The style
    // places the thumb from these fields, so each one that affects its place has to be copied.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    // Carries the reversed direction over; without it the style would place the lowest value at
    // the left.
    option.upsideDown = bar->invertedAppearance();
    return bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
        .left();
}

TEST_F(Form1Test, TheBarIsOpaqueAtItsLeftEndAndTellsScreenReadersTheOpacity) {
    Start();
    Click("Image3");
    QScrollBar* bar = HScroll1();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(accessible, nullptr);
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    // Screen readers get the plain alpha in its range of 32 to 255, although the bar is drawn the
    // other way round.
    EXPECT_EQ(value->currentValue().toInt(), 255);
    EXPECT_EQ(value->minimumValue().toInt(), 32);
    EXPECT_EQ(value->maximumValue().toInt(), 255);
    // The reversal shows only in the drawing: the thumb for 255 has to lie left of the thumb for
    // 32.
    EXPECT_LT(ThumbLeft(bar, 255), ThumbLeft(bar, 32));
}

// --- Presses that are a control's, not the window's face ---

struct PressCase {
    const char* control; // nullptr: the window's own face
    Qt::MouseButton button;
    // Needed for controls of the settings panel, which do not exist until Image3 has been clicked.
    bool unfold;
    bool moves;
    // Prints the control and the number of the button, for example "face/1" for the left button on
    // the face or "Command1/4" for the middle one.
    friend void PrintTo(const PressCase& c, std::ostream* out) {
        *out << (c.control != nullptr ? c.control : "face") << "/" << int(c.button);
    }
};

class Form1PressTest : public Form1Test, public testing::WithParamInterface<PressCase> {};

TEST_P(Form1PressTest, OnlyTheFaceDragsTheWindow) {
    Start();
    if (GetParam().unfold) {
        Click("Image3");
    }
    QWidget* target = form_.get();
    QPoint at(150, 8); // the title on the skin: no control there
    if (GetParam().control != nullptr) {
        target = Find<QWidget>(GetParam().control);
        // The middle of the control, so that the press surely lands on it and not at its edge.
        at = target->rect().center();
    }
    // Read after any unfolding, so that only the drag can account for a change.
    const QPoint before = form_->pos();
    QTest::mousePress(target, GetParam().button, {}, at);
    QTest::mouseMove(target, at + QPoint(30, 20));
    QTest::mouseRelease(target, GetParam().button, {}, at + QPoint(30, 20));
    // Compares whether the window moved at all, not how far. A press that a control ignores could
    // otherwise travel up to the window and drag it.
    EXPECT_EQ(form_->pos() != before, GetParam().moves) << before.x() << "," << before.y();
}

INSTANTIATE_TEST_SUITE_P(Presses, Form1PressTest,
                         testing::Values(PressCase{nullptr, Qt::LeftButton, false, true},
                                         PressCase{nullptr, Qt::RightButton, false, true},
                                         PressCase{"Check1", Qt::RightButton, false, false},
                                         PressCase{"Check1", Qt::MiddleButton, false, false},
                                         PressCase{"Check2", Qt::RightButton, false, false},
                                         PressCase{"Check2", Qt::MiddleButton, false, false},
                                         PressCase{"Check4", Qt::RightButton, true, false},
                                         PressCase{"Command1", Qt::RightButton, true, false},
                                         PressCase{"Command1", Qt::MiddleButton, true, false}),
                         [](const auto& testInfo) {
                             const PressCase& c = testInfo.param;
                             return std::string(c.control != nullptr ? c.control : "Face") +
                                    (c.button == Qt::LeftButton    ? "Left"
                                     : c.button == Qt::RightButton ? "Right"
                                                                   : "Middle");
                         });

// --- Focus ---

TEST_F(Form1Test, OpeningTheSettingsPanelLeavesTheNameBoxAlone) {
    Start();
    Text5()->setText(QStringLiteral("My-name"));
    // A cursor inside the text leaves nothing selected, so a selection found later must come from
    // the box being given the focus.
    Text5()->setCursorPosition(3);
    Click("Image8"); // the note pad, with the focus
    Click("Image8"); // folded: the focus stays in the note, out of sight
    ASSERT_TRUE(Text8()->hasFocus());
    Click("Image3");
    EXPECT_FALSE(Text5()->hasFocus());
    EXPECT_EQ(Text5()->selectedText(), QString());
    EXPECT_EQ(Text5()->text(), QStringLiteral("My-name"));
    // Typing lands in no box; Esc still ends the run with the note kept.
    Text8()->setPlainText(QStringLiteral("note"));
    // Sent to whichever widget holds the focus, as real typing would be.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    EXPECT_EQ(Text5()->text(), QStringLiteral("My-name"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(process_.ends, 1);
    // This also shows that the folded pad took no typing, or the note would be "notezz".
    EXPECT_EQ(Stored("Note"), "note");
}

TEST_F(Form1Test, TheFolderButtonHasTheFocusAgainAfterTheDialog) {
    Start();
    Click("Image3");
    auto* button = Find<QPushButton>("Command1");
    // One round has no folder as the answer and one has a real folder; the focus must return in
    // both.
    for (const QString& answer : {QString(), QString::fromStdString(SaveFolder())}) {
        folderDialog_.answer = answer;
        // Moves the focus off the button, so that the second round can't pass on what the first
        // one left behind.
        Text7()->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), button) << answer.toStdString();
    }
}

} // namespace
} // namespace quorvel::test
