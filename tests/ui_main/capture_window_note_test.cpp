/*
 * Checks when the note pad's text reaches the settings file and when that file must stay
 * untouched. Tests start the window with given settings, open the pad through its picture, act on
 * it and compare what is stored or shown. The stored note enters the pad only at the pad's first
 * opening, with each CR LF shown as one line feed, and gets its CR LF back when a changed note is
 * stored. Other cases cover the wrap mode for very long lines and storing while the program still
 * runs.
 */
#include "tests/ui_main/capture_window_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace quorvel::test {
namespace {

// A note with a no-break space and a line separator, which the pad's plain text would turn into
// a space and a line break, quoted by hand where the store would not quote it.
const std::string HandWritten = "[Settings]\nNote=\"a\xC2\xA0"
                                "b\xE2\x80\xA8"
                                "c\"\n";

enum class Exit { EscInName, EscInPad, ClosePicture, CloseCommand, Save };

struct ExitCase {
    const char* label;
    Exit exit;
    bool openPad; // the pad opened (and closed again) before the exit
    friend void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.label; }
};

class CaptureWindowUntouchedNoteTest : public CaptureWindowTest,
                                       public testing::WithParamInterface<ExitCase> {};

// The file is written before Start, so the window loads a note quoted in a way the store would not
// write it. Any rewrite at the exit, even of an equal value, shows up as different bytes.
TEST_P(CaptureWindowUntouchedNoteTest, ARunThatNeverChangedTheNoteLeavesTheFileAsItWas) {
    WriteFileBytes(settingsFile_, HandWritten);
    Start();
    // Opening puts the note into the pad, whose plain text then differs from the loaded note. That
    // difference must not count as an edit.
    if (GetParam().openPad) {
        Click("notePadButton");
        ASSERT_TRUE(NotePadBox()->isVisible());
    }
    switch (GetParam().exit) {
    case Exit::EscInName:
        NameBox()->setFocus();
        QTest::keyClick(NameBox(), Qt::Key_Escape);
        break;
    case Exit::EscInPad:
        NotePadBox()->setFocus();
        QTest::keyClick(NotePadBox(), Qt::Key_Escape);
        break;
    case Exit::ClosePicture:
        Click("closeButton");
        break;
    case Exit::CloseCommand:
        form_->close();
        break;
    case Exit::Save:
        QTest::keyClick(NameBox(), Qt::Key_Return);
        break;
    }
    // Exactly one: an exit path that ended the process twice would fail here too.
    EXPECT_EQ(process_.ends, 1);
    EXPECT_EQ(SettingsFileBytes(), HandWritten);
}

INSTANTIATE_TEST_SUITE_P(Exits, CaptureWindowUntouchedNoteTest,
                         testing::Values(ExitCase{"escInName", Exit::EscInName, false},
                                         ExitCase{"escInNameAfterThePad", Exit::EscInName, true},
                                         ExitCase{"escInPad", Exit::EscInPad, true},
                                         ExitCase{"closePicture", Exit::ClosePicture, false},
                                         ExitCase{"closePictureAfterThePad", Exit::ClosePicture,
                                                  true},
                                         ExitCase{"closeCommand", Exit::CloseCommand, false},
                                         ExitCase{"save", Exit::Save, false},
                                         ExitCase{"saveAfterThePad", Exit::Save, true}),
                         [](const auto& row) { return std::string(row.param.label); });

TEST_F(CaptureWindowTest, AChangedNoteIsStoredAtTheExit) {
    Start({{"Note", "first\r\nline"}});
    Click("notePadButton");
    // The caret starts before the first character, so without this move the typed text would land
    // in front of "first".
    NotePadBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(NotePadBox(), QStringLiteral(" more"));
    QTest::keyClick(NotePadBox(), Qt::Key_Escape);
    EXPECT_EQ(process_.ends, 1);
    EXPECT_EQ(Stored("Note"), "first\r\nline more");
}

TEST_F(CaptureWindowTest, TheNoteGoesIntoThePadWhenThePadFirstOpens) {
    Start({{"Note", "one\r\ntwo"}});
    // A note is stored, yet the pad stays empty until it is first opened.
    EXPECT_TRUE(NotePadBox()->toPlainText().isEmpty());
    Click("notePadButton");
    EXPECT_EQ(NotePadBox()->toPlainText(), QStringLiteral("one\ntwo"));
    // Folding and opening again keeps what the pad holds.
    QTest::keyClicks(NotePadBox(), QStringLiteral("x"));
    // The first click folds the pad, the second opens it again. Loading the note a second time
    // would lose the typed x.
    Click("notePadButton");
    Click("notePadButton");
    EXPECT_EQ(NotePadBox()->toPlainText(), QStringLiteral("xone\ntwo"));
}

struct WrapCase {
    const char* label;
    std::string note;
    QTextOption::WrapMode wrap;
    friend void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.label; }
};

class CaptureWindowNoteWrapTest : public CaptureWindowTest,
                                  public testing::WithParamInterface<WrapCase> {};

TEST_P(CaptureWindowNoteWrapTest, AVeryLongLineIsWrappedAnywhere) {
    Start({{"Note", GetParam().note}});
    Click("notePadButton");
    EXPECT_EQ(NotePadBox()->wordWrapMode(), GetParam().wrap);
    EXPECT_EQ(NotePadBox()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The pad holds one line feed for each CR LF, so only the CRs are taken off: the short note's
    // 26 characters become 25. However a long line is shown, its text must come back without added
    // breaks.
    EXPECT_EQ(NotePadBox()->toPlainText().size(),
              QString::fromStdString(GetParam().note).remove(QLatin1Char('\r')).size());
}

// The switch lies between 4000 and 4001 characters in one line. The last case has a short first
// line, so looking at the first line alone would choose the wrong mode.
INSTANTIATE_TEST_SUITE_P(
    Notes, CaptureWindowNoteWrapTest,
    testing::Values(WrapCase{"short", "a short note\r\nof two lines",
                             QTextOption::WrapAtWordBoundaryOrAnywhere},
                    WrapCase{"lineOf4000", std::string(4000, 'x'),
                             QTextOption::WrapAtWordBoundaryOrAnywhere},
                    WrapCase{"lineOf4001", std::string(4001, 'x'), QTextOption::WrapAnywhere},
                    WrapCase{"longLastLine", "short\r\n" + std::string(300000, 'x'),
                             QTextOption::WrapAnywhere}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(CaptureWindowTest, ATypedNoteIsStoredSoonWhileTheProgramRuns) {
    Start();
    Click("notePadButton");
    QTest::keyClicks(NotePadBox(), QStringLiteral("keep me"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Stored("Note") == "keep me"; }, 10000));
    // Still running, so the value was stored during the run and not by an exit.
    EXPECT_EQ(process_.ends, 0);
    // The exit that follows writes nothing new.
    const std::string bytes = SettingsFileBytes();
    QTest::keyClick(NotePadBox(), Qt::Key_Escape);
    EXPECT_EQ(SettingsFileBytes(), bytes);
}

} // namespace
} // namespace quorvel::test
