// A note holding characters the pad's plain text would change (a no-break space, the line and
// paragraph separators, a lone CR): the note stored after an edit elsewhere is the note loaded
// plus that edit, byte for byte.
#include "tests/ui_main/capture_window_fixture.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <tuple>

namespace quorvel::test {
namespace {

struct CharactersCase {
    const char* label;
    std::string stored; // the "Note" value as the store holds it (line breaks CR LF)
    friend void PrintTo(const CharactersCase& c, std::ostream* out) { *out << c.label; }
};

enum class Edit {
    TypeAtStart,       // a letter typed before the first character
    TypeAndTakeBack,   // a letter typed at the start and deleted again: a note that is stored
    LineAfterTheFirst, // a line typed after the first line: a new break of the user's own
};

class CaptureWindowNoteCharactersTest
    : public CaptureWindowTest,
      public testing::WithParamInterface<std::tuple<CharactersCase, Edit>> {};

TEST_P(CaptureWindowNoteCharactersTest, TheStoredNoteIsTheLoadedOnePlusTheEdit) {
    const auto& [note, edit] = GetParam();
    // The characters stand after a first line the edits may use.
    const std::string stored = "head\r\n" + note.stored;
    Start({{"Note", stored}});
    Click("notePadButton");
    ASSERT_TRUE(NotePadBox()->hasFocus());
    QTextCursor cursor = NotePadBox()->textCursor();
    cursor.setPosition(0);
    NotePadBox()->setTextCursor(cursor);
    std::string expected;
    switch (edit) {
    case Edit::TypeAtStart:
        QTest::keyClicks(NotePadBox(), QStringLiteral("E"));
        expected = "E" + stored;
        break;
    case Edit::TypeAndTakeBack:
        QTest::keyClicks(NotePadBox(), QStringLiteral("E"));
        QTest::keyClick(NotePadBox(), Qt::Key_Backspace);
        expected = stored;
        break;
    case Edit::LineAfterTheFirst:
        NotePadBox()->moveCursor(QTextCursor::EndOfBlock);
        QTest::keyClick(NotePadBox(), Qt::Key_Return);
        QTest::keyClicks(NotePadBox(), QStringLiteral("new"));
        expected = "head\r\nnew\r\n" + note.stored;
        break;
    }
    QTest::keyClick(NotePadBox(), Qt::Key_Escape);
    ASSERT_EQ(process_.ends, 1);
    EXPECT_EQ(Stored("Note"), expected);
}

const CharactersCase Notes[] = {
    {"noBreakSpace", "a\xC2\xA0"
                     "b"},
    {"lineSeparator", "a\xE2\x80\xA8"
                      "b"},
    {"paragraphSeparator", "a\xE2\x80\xA9"
                           "b"},
    {"loneCr", "a\rb"},
    {"crLf", "a\r\nb"},
    {"crBeforeCrLf", "a\r\r\nb"},
    {"crAtTheEnd", "a\r"},
    {"crs", "\r\r\r"},
    {"tabs", "\ta\t\tb\t"},
    {"surrogatePair", "a\xF0\x9F\x99\x82"
                      "b"},
    // Shown in pieces: the kept separators and the marked breaks share the blocks' states.
    {"longLineAmongThem", "\xC2\xA0\r" + std::string(600000, 'x') + "\r\xE2\x80\xA8\r\n"},
    {"allTogether", "\xC2\xA0x\xE2\x80\xA8\r\ty\xE2\x80\xA9\r\n\xF0\x9F\x99\x82\r"},
};

std::string Label(const testing::TestParamInfo<std::tuple<CharactersCase, Edit>>& row) {
    static const char* const edits[] = {"TypeAtStart", "TypeAndTakeBack", "LineAfterTheFirst"};
    return std::string(std::get<0>(row.param).label) +
           edits[static_cast<int>(std::get<1>(row.param))];
}

INSTANTIATE_TEST_SUITE_P(Notes, CaptureWindowNoteCharactersTest,
                         testing::Combine(testing::ValuesIn(Notes),
                                          testing::Values(Edit::TypeAtStart, Edit::TypeAndTakeBack,
                                                          Edit::LineAfterTheFirst)),
                         Label);

// Edits at a kept separator: the break the user made is a line break, the one the note had
// stays with the text after it.
TEST_F(CaptureWindowTest, ALineSplitBeforeALoneCrKeepsTheCr) {
    Start({{"Note", "ab\rc"}});
    Click("notePadButton");
    QTextCursor cursor = NotePadBox()->textCursor();
    cursor.setPosition(1);
    NotePadBox()->setTextCursor(cursor);
    QTest::keyClick(NotePadBox(), Qt::Key_Return);
    // Joined again across the CR: the text after it now ends the line, as in the note.
    cursor = NotePadBox()->textCursor();
    cursor.setPosition(NotePadBox()->document()->findBlockByNumber(2).position());
    NotePadBox()->setTextCursor(cursor);
    QTest::keyClick(NotePadBox(), Qt::Key_Backspace);
    QTest::keyClick(NotePadBox(), Qt::Key_Escape);
    EXPECT_EQ(Stored("Note"), "a\r\nbc");
}

} // namespace
} // namespace quorvel::test
