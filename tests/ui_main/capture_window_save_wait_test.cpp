#include "tests/ui_main/capture_window_fixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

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

TEST_P(CaptureWindowSaveWaitTest, TheNameIsTheOneAtTheSaveAndTheBoxTakesNoInputMeanwhile) {
    StartAndSave();
    const QString name = NameBox()->text();
    NameBox()->setFocus();
    NameBox()->setCursorPosition(3);
    QTest::keyClicks(NameBox(), QStringLiteral("typed"));
    QTest::keyClick(NameBox(), Qt::Key_Backspace);
    QTest::keyClick(NameBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(NameBox(), Qt::Key_X, Qt::ControlModifier);
    clipboard_.text.utf8 = "pasted name";
    Click("pasteNameButton");
    Click("clearNameButton");
    EXPECT_EQ(NameBox()->text(), name);
    // A second Enter while the first save waits asks for nothing more.
    QTest::keyClick(NameBox(), Qt::Key_Return);
    clipboard_.text.utf8 = "late text";
    clipboard_.AnswerPending();
    EXPECT_EQ(process_.ends, 1);
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "late text\r\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SaveFolder())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{SavedFile});
}

TEST_P(CaptureWindowSaveWaitTest, TheBoxTakesInputAgainOnceTheSaveFailed) {
    StartAndSave();
    clipboard_.text = {false, ""};
    clipboard_.AnswerPending();
    ASSERT_EQ(beeper_.beeps, 1);
    NameBox()->setFocus();
    NameBox()->selectAll();
    QTest::keyClicks(NameBox(), QStringLiteral("again"));
    EXPECT_EQ(NameBox()->text(), QStringLiteral("again"));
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
