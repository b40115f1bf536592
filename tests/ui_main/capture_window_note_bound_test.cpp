// A note pasted or typed beyond what the settings file takes is cut to fit, and the window says
// so in words: the note stored is everything that went in, never a note the store refuses.
#include "tests/support/temp_folder.h"
#include "tests/ui_main/capture_window_fixture.h"
#include "ui/main/failure_balloon.h"
#include "ui/main/note_size.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <string>

namespace quorvel::test {
namespace {

// The settings file's own bound, which the note's must stay below.
constexpr std::size_t SettingsFileBound = std::size_t{16} * 1024 * 1024;

class CaptureWindowNoteBoundTest : public CaptureWindowTest {
protected:
    // A note a little under the bound: one line of `x`, shown in pieces.
    void StartNearlyFull(std::size_t freeBytes) {
        note_ = std::string(static_cast<std::size_t>(MaxStoredNoteBytes) - freeBytes, 'x');
        Start({{"Note", note_}});
        Click("notePadButton");
        ASSERT_TRUE(NotePadBox()->hasFocus());
        NotePadBox()->moveCursor(QTextCursor::End);
    }
    QString BalloonWords() const {
        const auto* balloon = form_->findChild<FailureBalloon*>();
        return balloon != nullptr && balloon->isVisible() ? balloon->accessibleName() : QString();
    }
    void Leave() {
        QTest::keyClick(NotePadBox(), Qt::Key_Escape);
        ASSERT_EQ(process_.ends, 1);
    }
    std::string note_;
};

TEST_F(CaptureWindowNoteBoundTest, APasteBeyondTheBoundIsCutAndTheWindowSaysSo) {
    ASSERT_NO_FATAL_FAILURE(StartNearlyFull(1000));
    QGuiApplication::clipboard()->setText(QString(5000, u'y'));
    QTest::keyClick(NotePadBox(), Qt::Key_V, Qt::ControlModifier);
    const QString words = BalloonWords();
    EXPECT_TRUE(words.contains(QStringLiteral("5000"))) << words.toStdString();
    EXPECT_TRUE(NotePadBox()->hasFocus());
    // Full now: a typed key is refused and said so too.
    QTest::keyClicks(NotePadBox(), QStringLiteral("z"));
    ASSERT_NO_FATAL_FAILURE(Leave());
    const std::string stored = Stored("Note");
    ASSERT_GT(stored.size(), note_.size());
    EXPECT_EQ(stored.substr(0, note_.size()), note_);
    const std::string pasted = stored.substr(note_.size());
    EXPECT_GT(pasted.size(), 0U);
    EXPECT_LT(pasted.size(), 5000U);
    EXPECT_EQ(pasted, std::string(pasted.size(), 'y'));
    EXPECT_TRUE(words.contains(QString::number(pasted.size()))) << words.toStdString();
    EXPECT_LE(SettingsFileBytes().size(), SettingsFileBound);
}

TEST_F(CaptureWindowNoteBoundTest, APasteThatFitsGoesInWholeWithoutWords) {
    ASSERT_NO_FATAL_FAILURE(StartNearlyFull(100000));
    QGuiApplication::clipboard()->setText(QString(5000, u'y'));
    QTest::keyClick(NotePadBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(BalloonWords().isEmpty());
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_EQ(Stored("Note"), note_ + std::string(5000, 'y'));
}

TEST_F(CaptureWindowNoteBoundTest, LineBreaksAndEscapedCharactersCountAsTheyAreStored) {
    // Each line break takes four bytes in the file, a quote two: a paste of them is cut sooner
    // than its length says, and the file still stays within its bound.
    ASSERT_NO_FATAL_FAILURE(StartNearlyFull(1000));
    QString pasted;
    for (int i = 0; i < 1000; ++i) {
        pasted += QStringLiteral("\"\n");
    }
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(NotePadBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(BalloonWords().isEmpty());
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_GT(Stored("Note").size(), note_.size());
    EXPECT_LE(SettingsFileBytes().size(), SettingsFileBound);
}

} // namespace
} // namespace quorvel::test
