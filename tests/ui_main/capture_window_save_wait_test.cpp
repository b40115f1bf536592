#include "tests/ui_main/capture_window_fixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace quorvel::test {
namespace {

const char* const SavedFile = "Text-21.12.2009-09.05.07.txt";

bool ShowsWaitCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// A save asked for before the clipboard's text arrived, by Enter or by the floppy.
class CaptureWindowSaveWaitTest : public CaptureWindowTest,
                                  public testing::WithParamInterface<bool> {
protected:
    void StartAndSave() {
        clipboard_.answerAtOnce = false;
        Start();
        ASSERT_FALSE(ShowsWaitCursor());
        if (GetParam()) {
            QTest::keyClick(NameBox(), Qt::Key_Return);
        } else {
            Click("saveButton");
        }
        ASSERT_EQ(process_.ends, 0);
    }
};

TEST_P(CaptureWindowSaveWaitTest, TheWaitShowsUntilTheTextArrives) {
    StartAndSave();
    EXPECT_TRUE(ShowsWaitCursor());
    clipboard_.text.utf8 = "late text";
    clipboard_.AnswerPending();
    EXPECT_FALSE(ShowsWaitCursor());
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "late text\r\n");
}

TEST_P(CaptureWindowSaveWaitTest, TheWaitEndsWhenTheSaveFails) {
    StartAndSave();
    clipboard_.text = {false, ""};
    clipboard_.AnswerPending();
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_FALSE(ShowsWaitCursor());
}

TEST_P(CaptureWindowSaveWaitTest, EscEndsAtOnceWhileTheClipboardNeverAnswers) {
    StartAndSave();
    NameBox()->setFocus();
    QTest::keyClick(NameBox(), Qt::Key_Escape);
    EXPECT_EQ(process_.ends, 1);
    EXPECT_FALSE(PathExists(SaveFolder() + SavedFile));
}

INSTANTIATE_TEST_SUITE_P(From, CaptureWindowSaveWaitTest, testing::Bool(),
                         [](const auto& row) { return row.param ? "Enter" : "saveButton"; });

TEST_F(CaptureWindowTest, TheWaitCursorGoesWithTheWindow) {
    clipboard_.answerAtOnce = false;
    Start();
    QTest::keyClick(NameBox(), Qt::Key_Return);
    ASSERT_TRUE(ShowsWaitCursor());
    form_.reset();
    EXPECT_FALSE(ShowsWaitCursor());
}

} // namespace
} // namespace quorvel::test
