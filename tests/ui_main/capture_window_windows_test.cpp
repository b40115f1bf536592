// The main window's keys, presses and focus moves that a window manager would see.
#include "tests/support/case_name.h"
#include "tests/ui_main/capture_window_fixture.h"
#include "tests/ui_main/scroll_bar_part.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace quorvel::test {
namespace {

// --- The transparency bar ---

struct BarKeyCase {
    const char* name;
    Qt::Key key;
    int expected; // from 100
    friend void PrintTo(const BarKeyCase& c, std::ostream* out) { *out << c.name; }
};

class CaptureWindowBarKeyTest : public CaptureWindowTest,
                                public testing::WithParamInterface<BarKeyCase> {};

TEST_P(CaptureWindowBarKeyTest, MovesTheThumbTheWayTheKeyPoints) {
    Start({{"Transp", "100"}});
    Click("settingsButton");
    QScrollBar* bar = TransparencyBar();
    bar->setFocus();
    QTest::keyClick(bar, GetParam().key);
    EXPECT_EQ(bar->value(), GetParam().expected);
    EXPECT_EQ(Stored("Transp"), std::to_string(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CaptureWindowBarKeyTest,
    testing::Values(BarKeyCase{"Left", Qt::Key_Left, 101}, BarKeyCase{"Up", Qt::Key_Up, 101},
                    BarKeyCase{"Right", Qt::Key_Right, 99}, BarKeyCase{"Down", Qt::Key_Down, 99},
                    BarKeyCase{"PageUp", Qt::Key_PageUp, 110},
                    BarKeyCase{"PageDown", Qt::Key_PageDown, 90},
                    BarKeyCase{"Home", Qt::Key_Home, 255}, BarKeyCase{"End", Qt::Key_End, 32}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Where the thumb's left edge is drawn for a value.
int ThumbLeft(QScrollBar* bar, int value) {
    bar->setValue(value);
    return ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).left();
}

TEST_F(CaptureWindowTest, TheBarIsOpaqueAtItsLeftEndAndTellsScreenReadersTheOpacity) {
    Start();
    Click("settingsButton");
    QScrollBar* bar = TransparencyBar();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(accessible, nullptr);
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 255);
    EXPECT_EQ(value->minimumValue().toInt(), 32);
    EXPECT_EQ(value->maximumValue().toInt(), 255);
    EXPECT_LT(ThumbLeft(bar, 255), ThumbLeft(bar, 32));
}

// --- Presses that are a control's, not the window's face ---

struct PressCase {
    const char* control; // nullptr: the window's own face
    Qt::MouseButton button;
    bool unfold;
    bool moves;
    friend void PrintTo(const PressCase& c, std::ostream* out) {
        *out << (c.control != nullptr ? c.control : "face") << "/" << int(c.button);
    }
};

class CaptureWindowPressTest : public CaptureWindowTest,
                               public testing::WithParamInterface<PressCase> {};

TEST_P(CaptureWindowPressTest, OnlyTheFaceDragsTheWindow) {
    Start();
    if (GetParam().unfold) {
        Click("settingsButton");
    }
    QWidget* target = form_.get();
    QPoint at(150, 8); // the title on the skin: no control there
    if (GetParam().control != nullptr) {
        target = Find<QWidget>(GetParam().control);
        at = target->rect().center();
    }
    const QPoint before = form_->pos();
    QTest::mousePress(target, GetParam().button, {}, at);
    QTest::mouseMove(target, at + QPoint(30, 20));
    QTest::mouseRelease(target, GetParam().button, {}, at + QPoint(30, 20));
    EXPECT_EQ(form_->pos() != before, GetParam().moves) << before.x() << "," << before.y();
}

INSTANTIATE_TEST_SUITE_P(
    Presses, CaptureWindowPressTest,
    testing::Values(PressCase{nullptr, Qt::LeftButton, false, true},
                    PressCase{nullptr, Qt::RightButton, false, true},
                    PressCase{"sourceOption", Qt::RightButton, false, false},
                    PressCase{"sourceOption", Qt::MiddleButton, false, false},
                    PressCase{"folderModeBox", Qt::RightButton, false, false},
                    PressCase{"folderModeBox", Qt::MiddleButton, false, false},
                    PressCase{"soundsBox", Qt::RightButton, true, false},
                    PressCase{"saveFolderButton", Qt::RightButton, true, false},
                    PressCase{"saveFolderButton", Qt::MiddleButton, true, false}),
    [](const auto& testInfo) {
        const PressCase& c = testInfo.param;
        return std::string(c.control != nullptr ? c.control : "Face") +
               (c.button == Qt::LeftButton    ? "Left"
                : c.button == Qt::RightButton ? "Right"
                                              : "Middle");
    });

// --- Focus ---

TEST_F(CaptureWindowTest, OpeningTheSettingsPanelLeavesTheNameBoxAlone) {
    Start();
    NameBox()->setText(QStringLiteral("My-name"));
    NameBox()->setCursorPosition(3);
    Click("notePadButton"); // the note pad, with the focus
    Click("notePadButton"); // folded: the focus stays in the note, out of sight
    ASSERT_TRUE(NotePadBox()->hasFocus());
    Click("settingsButton");
    EXPECT_FALSE(NameBox()->hasFocus());
    EXPECT_EQ(NameBox()->selectedText(), QString());
    EXPECT_EQ(NameBox()->text(), QStringLiteral("My-name"));
    // Typing lands in no box; Esc still ends the run with the note kept.
    NotePadBox()->setPlainText(QStringLiteral("note"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    EXPECT_EQ(NameBox()->text(), QStringLiteral("My-name"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(process_.ends, 1);
    EXPECT_EQ(Stored("Note"), "note");
}

TEST_F(CaptureWindowTest, TheFolderButtonHasTheFocusAgainAfterTheDialog) {
    Start();
    Click("settingsButton");
    auto* button = Find<QPushButton>("saveFolderButton");
    for (const QString& answer : {QString(), QString::fromStdString(SaveFolder())}) {
        folderDialog_.answer = answer;
        PrefixBox()->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), button) << answer.toStdString();
    }
}

} // namespace
} // namespace quorvel::test
