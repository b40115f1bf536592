/*
 * Checks the wait cursor shown while a save is held up by a clipboard that has not answered. The
 * parameterised tests run twice, once with Enter and once with the save picture, and share
 * StartAndSave to reach the waiting state. From there the wait ends in one of three ways: the text
 * arrives, the answer fails, or Esc ends the run.
 */
#include "tests/ui_main/form1_fixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace quorvel::test {
namespace {

const char* const SavedFile = "Text-21.12.2009-09.05.07.txt";

// Looks at the application-wide override cursor, which is null when none is set.
bool ShowsWaitCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// A save asked for before the clipboard's text arrived, by Enter or by the floppy.
class Form1SaveWaitTest : public Form1Test, public testing::WithParamInterface<bool> {
protected:
    void StartAndSave() {
        clipboard_.answerAtOnce = false;
        Start();
        // Rules out a cursor left over from start-up, so a later one must come from the save.
        ASSERT_FALSE(ShowsWaitCursor());
        if (GetParam()) {
            QTest::keyClick(Text5(), Qt::Key_Return);
        } else {
            Click("Image6");
        }
        ASSERT_EQ(process_.ends, 0);
    }
};

TEST_P(Form1SaveWaitTest, TheWaitShowsUntilTheTextArrives) {
    StartAndSave();
    EXPECT_TRUE(ShowsWaitCursor());
    clipboard_.text.utf8 = "late text";
    clipboard_.AnswerPending();
    EXPECT_FALSE(ShowsWaitCursor());
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "late text\r\n");
}

TEST_P(Form1SaveWaitTest, TheWaitEndsWhenTheSaveFails) {
    StartAndSave();
    clipboard_.text = {false, ""};
    clipboard_.AnswerPending();
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_FALSE(ShowsWaitCursor());
}

TEST_P(Form1SaveWaitTest, EscEndsAtOnceWhileTheClipboardNeverAnswers) {
    StartAndSave();
    Text5()->setFocus();
    QTest::keyClick(Text5(), Qt::Key_Escape);
    EXPECT_EQ(process_.ends, 1);
    // Esc drops the waiting save instead of finishing it, so no file appears.
    EXPECT_FALSE(PathExists(SaveFolder() + SavedFile));
}

INSTANTIATE_TEST_SUITE_P(From, Form1SaveWaitTest, testing::Bool(),
                         [](const auto& row) { return row.param ? "Enter" : "Image6"; });

TEST_F(Form1Test, TheWaitCursorGoesWithTheWindow) {
    clipboard_.answerAtOnce = false;
    Start();
    QTest::keyClick(Text5(), Qt::Key_Return);
    ASSERT_TRUE(ShowsWaitCursor());
    // Destroys the window in mid-wait; the override cursor belongs to the application and would
    // otherwise outlive it.
    form_.reset();
    EXPECT_FALSE(ShowsWaitCursor());
}

} // namespace
} // namespace quorvel::test
