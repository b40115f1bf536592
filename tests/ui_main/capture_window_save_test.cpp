#include "tests/ui_main/capture_window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace quorvel::test {
namespace {

const char* const SavedFile = "Text-21.12.2009-09.05.07.txt";

TEST_F(CaptureWindowTest, EnterSavesWaitsEndsAndKeepsTheNote) {
    Start({{"Sounds", "1"}});
    NotePadBox()->setPlainText(QStringLiteral("typed this run"));
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "captured text\r\n");
    EXPECT_EQ(cues_.played, (std::vector<std::string>{"102"}));
    // The note is stored inside the 120 ms pause, which it shortens by what storing took.
    ASSERT_EQ(process_.waits.size(), 1u);
    EXPECT_LE(process_.waits[0].count(), 120);
    EXPECT_EQ(process_.ends, 1);
    EXPECT_EQ(Stored("Note"), "typed this run");
}

TEST_F(CaptureWindowTest, TheSavePictureSavesWithTheSourceWhenTicked) {
    Start();
    QTest::mouseClick(Check("sourceOption"), Qt::LeftButton);
    Click("saveButton");
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile),
              "captured text\r\n\r\nhttps://example.org/page\r\n");
    EXPECT_EQ(process_.ends, 1);
}

TEST_F(CaptureWindowTest, OtherKeysInTheNameBoxPlayNothing) {
    Start({{"Sounds", "1"}});
    QTest::keyClicks(NameBox(), QStringLiteral("x"));
    EXPECT_TRUE(cues_.played.empty());
    EXPECT_EQ(process_.ends, 0);
}

TEST_F(CaptureWindowTest, AFolderThatVanishedBeepsOnceAndKeepsTheWindowOpen) {
    Start({{"PathSave", folder_.path() + "/gone/"}});
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(NameBox()->text(), QStringLiteral("Text-21.12.2009-09.05.07"));
    // The user picks another name and saves again.
    SaveFolderBox()->setText(QString::fromStdString(SaveFolder()));
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(process_.ends, 1);
}

TEST_F(CaptureWindowTest, TheFolderModeOfTheBoxShapesTheSave) {
    Start();
    QTest::mouseClick(Check("folderModeBox"), Qt::LeftButton); // checked: a folder of its own
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(ReadFileBytes(SaveFolder() + "Text-21.12.2009-09.05.07/" + SavedFile),
              "captured text\r\n");
}

TEST_F(CaptureWindowTest, ASaveBeforeTheClipboardAnsweredWaitsForTheText) {
    clipboard_.answerAtOnce = false;
    Start();
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_FALSE(PathExists(SaveFolder() + SavedFile));
    clipboard_.text.utf8 = "late text";
    clipboard_.AnswerPending();
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "late text\r\n");
    EXPECT_EQ(process_.ends, 1);
}

TEST_F(CaptureWindowTest, AClipboardThatNeverAnsweredRefusesTheSaveWithABeep) {
    clipboard_.answerAtOnce = false;
    Start();
    QTest::keyClick(NameBox(), Qt::Key_Return);
    clipboard_.text = {false, ""};
    clipboard_.AnswerPending();
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_FALSE(PathExists(SaveFolder() + SavedFile));
    // A later attempt asks again, and beeps while the text stays unknown; a clipboard empty by
    // then says nothing of the text that was lost either.
    Click("saveButton");
    clipboard_.AnswerPending();
    EXPECT_EQ(beeper_.beeps, 2);
    clipboard_.text = {true, ""};
    QTest::keyClick(NameBox(), Qt::Key_Return);
    clipboard_.AnswerPending();
    EXPECT_EQ(beeper_.beeps, 3);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_FALSE(PathExists(SaveFolder() + SavedFile));
}

// An owner too slow for the first read answers the one the next Enter asks for.
TEST_F(CaptureWindowTest, EnterAfterAnUnreadableClipboardSavesTheTextOfTheNextRead) {
    clipboard_.answerAtOnce = false;
    Start();
    QTest::keyClick(NameBox(), Qt::Key_Return);
    clipboard_.text = {false, ""};
    clipboard_.AnswerPending();
    EXPECT_EQ(beeper_.beeps, 1);
    clipboard_.text = {true, "Наконец"};
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(process_.ends, 0); // it waits for the answer
    clipboard_.AnswerPending();
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "Наконец\r\n");
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_EQ(process_.ends, 1);
}

TEST_F(CaptureWindowTest, AnEmptyClipboardSavesAnEmptyRecord) {
    clipboard_.text.utf8.clear();
    sourceText_.clear();
    Start();
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "\r\n");
}

} // namespace
} // namespace quorvel::test
