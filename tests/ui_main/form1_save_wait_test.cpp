#include "tests/ui_main/form1_fixture.h"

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

TEST_P(Form1SaveWaitTest, TheNameIsTheOneAtTheSaveAndTheBoxTakesNoInputMeanwhile) {
    StartAndSave();
    const QString name = Text5()->text();
    Text5()->setFocus();
    Text5()->setCursorPosition(3);
    QTest::keyClicks(Text5(), QStringLiteral("typed"));
    QTest::keyClick(Text5(), Qt::Key_Backspace);
    QTest::keyClick(Text5(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Text5(), Qt::Key_X, Qt::ControlModifier);
    clipboard_.text.utf8 = "pasted name";
    Click("Image5");
    Click("Image4");
    EXPECT_EQ(Text5()->text(), name);
    // A second Enter while the first save waits asks for nothing more.
    QTest::keyClick(Text5(), Qt::Key_Return);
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

TEST_P(Form1SaveWaitTest, TheBoxTakesInputAgainOnceTheSaveFailed) {
    StartAndSave();
    clipboard_.text = {false, ""};
    clipboard_.AnswerPending();
    ASSERT_EQ(beeper_.beeps, 1);
    Text5()->setFocus();
    Text5()->selectAll();
    QTest::keyClicks(Text5(), QStringLiteral("again"));
    EXPECT_EQ(Text5()->text(), QStringLiteral("again"));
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
