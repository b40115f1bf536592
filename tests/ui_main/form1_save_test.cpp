#include "tests/ui_main/form1_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace quorvel::test {
namespace {

// The default prefix "Text-", a fixed date and time, and the extension that the save adds to the
// name box's text.
const char* const SavedFile = "Text-21.12.2009-09.05.07.txt";

TEST_F(Form1Test, EnterSavesWaitsEndsAndKeepsTheNote) {
    Start({{"Sounds", "1"}});
    Text8()->setPlainText(QStringLiteral("typed this run"));
    QTest::keyClick(Text5(), Qt::Key_Return);
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "captured text\r\n");
    EXPECT_EQ(cues_.played, (std::vector<std::string>{"102"}));
    // The note is stored inside the 120 ms pause, which it shortens by what storing took.
    ASSERT_EQ(process_.waits.size(), 1u);
    // An upper bound, as storing takes a different time on each run: 5 ms spent on it would leave
    // a wait of 115.
    EXPECT_LE(process_.waits[0].count(), 120);
    EXPECT_EQ(process_.ends, 1);
    EXPECT_EQ(Stored("Note"), "typed this run");
}

TEST_F(Form1Test, TheSavePictureSavesWithTheSourceWhenTicked) {
    Start();
    QTest::mouseClick(Check("Check1"), Qt::LeftButton);
    Click("Image6");
    // With the source ticked, a blank line parts the text from the address, and each part ends in
    // CRLF.
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile),
              "captured text\r\n\r\nhttps://example.org/page\r\n");
    EXPECT_EQ(process_.ends, 1);
}

TEST_F(Form1Test, OtherKeysInTheNameBoxPlayNothing) {
    // Sounds are on, so an empty list of cues means the key was silent and not that sounds were
    // off.
    Start({{"Sounds", "1"}});
    QTest::keyClicks(Text5(), QStringLiteral("x"));
    EXPECT_TRUE(cues_.played.empty());
    EXPECT_EQ(process_.ends, 0);
}

TEST_F(Form1Test, AFolderThatVanishedBeepsOnceAndKeepsTheWindowOpen) {
    // The folder "gone" is never created, so the first save has nowhere to write.
    Start({{"PathSave", folder_.path() + "/gone/"}});
    QTest::keyClick(Text5(), Qt::Key_Return);
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(Text5()->text(), QStringLiteral("Text-21.12.2009-09.05.07"));
    // The user picks another name and saves again.
    Text6()->setText(QString::fromStdString(SaveFolder()));
    QTest::keyClick(Text5(), Qt::Key_Return);
    EXPECT_EQ(process_.ends, 1);
}

TEST_F(Form1Test, TheFolderModeOfTheBoxShapesTheSave) {
    Start();
    QTest::mouseClick(Check("Check2"), Qt::LeftButton); // checked: a folder of its own
    QTest::keyClick(Text5(), Qt::Key_Return);
    // The folder takes the file's name without ".txt".
    EXPECT_EQ(ReadFileBytes(SaveFolder() + "Text-21.12.2009-09.05.07/" + SavedFile),
              "captured text\r\n");
}

TEST_F(Form1Test, ASaveBeforeTheClipboardAnsweredWaitsForTheText) {
    // Set before Start, so that the text is still outstanding when Enter is pressed.
    clipboard_.answerAtOnce = false;
    Start();
    QTest::keyClick(Text5(), Qt::Key_Return);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_FALSE(PathExists(SaveFolder() + SavedFile));
    clipboard_.text.utf8 = "late text";
    // The answer alone completes the waiting save; no second key press is needed.
    clipboard_.AnswerPending();
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "late text\r\n");
    EXPECT_EQ(process_.ends, 1);
}

TEST_F(Form1Test, AClipboardThatNeverAnsweredRefusesTheSaveWithABeep) {
    clipboard_.answerAtOnce = false;
    Start();
    QTest::keyClick(Text5(), Qt::Key_Return);
    clipboard_.text = {false, ""};
    clipboard_.AnswerPending();
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_FALSE(PathExists(SaveFolder() + SavedFile));
    // A later attempt asks again, and beeps while the text stays unknown; a clipboard empty by
    // then says nothing of the text that was lost either.
    Click("Image6");
    clipboard_.AnswerPending();
    EXPECT_EQ(beeper_.beeps, 2);
    clipboard_.text = {true, ""};
    QTest::keyClick(Text5(), Qt::Key_Return);
    clipboard_.AnswerPending();
    EXPECT_EQ(beeper_.beeps, 3);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_FALSE(PathExists(SaveFolder() + SavedFile));
}

// An owner too slow for the first read answers the one the next Enter asks for.
TEST_F(Form1Test, EnterAfterAnUnreadableClipboardSavesTheTextOfTheNextRead) {
    clipboard_.answerAtOnce = false;
    Start();
    QTest::keyClick(Text5(), Qt::Key_Return);
    clipboard_.text = {false, ""};
    clipboard_.AnswerPending();
    EXPECT_EQ(beeper_.beeps, 1);
    clipboard_.text = {true, "Наконец"};
    QTest::keyClick(Text5(), Qt::Key_Return);
    EXPECT_EQ(process_.ends, 0); // it waits for the answer
    clipboard_.AnswerPending();
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "Наконец\r\n");
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_EQ(process_.ends, 1);
}

TEST_F(Form1Test, AnEmptyClipboardSavesAnEmptyRecord) {
    // Only the text is emptied and the answer still counts as good, so the record is just its
    // closing CRLF.
    clipboard_.text.utf8.clear();
    sourceText_.clear();
    Start();
    QTest::keyClick(Text5(), Qt::Key_Return);
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "\r\n");
}

} // namespace
} // namespace quorvel::test
