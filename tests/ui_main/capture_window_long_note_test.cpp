// A note with a line too long to lay out at once: the pad shows it in pieces, and whatever the
// user does at and across the breaks between them, the note stored is the text the user edited.
#include "settings/setting_values.h"
#include "tests/ui_main/capture_window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <tuple>

namespace quorvel::test {
namespace {

// A line of 1.2 million characters with no place to break it, between two short lines; a few
// Cyrillic letters and an emoji (a surrogate pair) are spread over it.
QString LongLineNote() {
    QString line;
    line.reserve(1200000);
    while (line.size() < 1200000) {
        line += QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0123456789abcdef");
        line += QString::fromUtf8("жё\xF0\x9F\x99\x82");
    }
    return QStringLiteral("head\n") + line + QStringLiteral("\ntail");
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

class CaptureWindowLongNoteTest : public CaptureWindowTest {
protected:
    // Opens the pad over the note, stored with CR LF as the program stores it.
    void OpenPad(const QString& note) {
        Start({{"Note", NoteToStored(Utf8(note))}});
        Click("notePadButton");
        ASSERT_TRUE(NotePadBox()->isVisible());
        // "head", the pieces of the long line, "tail": the line is shown in pieces.
        ASSERT_GT(NotePadBox()->document()->blockCount(), 4);
    }
    QTextBlock Block(int number) const {
        return NotePadBox()->document()->findBlockByNumber(number);
    }
    // Where in the note a position of the pad stands: the long line's pieces follow each other
    // with no character between them.
    static qsizetype NoteOffset(const QTextBlock& piece, int inPiece) {
        qsizetype offset = 5; // "head\n"
        for (QTextBlock b = piece.document()->findBlockByNumber(1); b != piece; b = b.next()) {
            offset += b.length() - 1;
        }
        return offset + inPiece;
    }
    void PutCursor(int position) {
        QTextCursor cursor = NotePadBox()->textCursor();
        cursor.setPosition(position);
        NotePadBox()->setTextCursor(cursor);
    }
    void Leave() {
        QTest::keyClick(NotePadBox(), Qt::Key_Escape);
        ASSERT_EQ(process_.ends, 1);
    }
};

enum class Where { NoteStart, InPiece, PieceEnd, PieceStart, NoteEnd };
enum class Action { Type, Enter, Backspace, Delete, InsertLines, RightAndType, LeftAndType };

struct EditCase {
    Where where;
    Action action;
};

std::string Label(const testing::TestParamInfo<std::tuple<Where, Action>>& row) {
    static const char* const where[] = {"noteStart", "inPiece", "pieceEnd", "pieceStart",
                                        "noteEnd"};
    static const char* const action[] = {"Type",        "Enter",        "Backspace",  "Delete",
                                         "InsertLines", "RightAndType", "LeftAndType"};
    return std::string(where[static_cast<int>(std::get<0>(row.param))]) +
           action[static_cast<int>(std::get<1>(row.param))];
}

class CaptureWindowLongNoteEditTest
    : public CaptureWindowLongNoteTest,
      public testing::WithParamInterface<std::tuple<Where, Action>> {};

TEST_P(CaptureWindowLongNoteEditTest, TheStoredNoteIsTheTextAsEdited) {
    const auto [where, action] = GetParam();
    QString expected = LongLineNote();
    ASSERT_NO_FATAL_FAILURE(OpenPad(expected));
    const QTextBlock second = Block(2); // the second piece of the long line
    int position = 0;
    qsizetype offset = 0;
    switch (where) {
    case Where::NoteStart:
        break;
    case Where::InPiece:
        position = Block(1).position() + 777;
        offset = NoteOffset(Block(1), 777);
        break;
    case Where::PieceEnd: // the end of the first piece and the start of the second are one place
        position = second.position() - 1;
        offset = NoteOffset(second, 0);
        break;
    case Where::PieceStart:
        position = second.position();
        offset = NoteOffset(second, 0);
        break;
    case Where::NoteEnd:
        position = NotePadBox()->document()->characterCount() - 1;
        offset = expected.size();
        break;
    }
    PutCursor(position);
    switch (action) {
    case Action::Type:
        QTest::keyClicks(NotePadBox(), QStringLiteral("Zy"));
        expected.insert(offset, QStringLiteral("Zy"));
        break;
    case Action::Enter:
        QTest::keyClick(NotePadBox(), Qt::Key_Return);
        expected.insert(offset, u'\n');
        break;
    case Action::Backspace:
        QTest::keyClick(NotePadBox(), Qt::Key_Backspace);
        if (offset > 0) {
            // The emoji's two halves go at once.
            const qsizetype length = expected[offset - 1].isLowSurrogate() ? 2 : 1;
            expected.remove(offset - length, length);
        }
        break;
    case Action::Delete:
        QTest::keyClick(NotePadBox(), Qt::Key_Delete);
        if (offset < expected.size()) {
            expected.remove(offset, expected[offset].isHighSurrogate() ? 2 : 1);
        }
        break;
    case Action::InsertLines:
        NotePadBox()->insertPlainText(QStringLiteral("p\nq\r\nr"));
        expected.insert(offset, QStringLiteral("p\nq\nr"));
        break;
    case Action::RightAndType: // one character on, the emoji as one
        QTest::keyClick(NotePadBox(), Qt::Key_Right);
        QTest::keyClicks(NotePadBox(), QStringLiteral("Zy"));
        if (offset < expected.size()) {
            offset += expected[offset].isHighSurrogate() ? 2 : 1;
        }
        expected.insert(offset, QStringLiteral("Zy"));
        break;
    case Action::LeftAndType:
        QTest::keyClick(NotePadBox(), Qt::Key_Left);
        QTest::keyClicks(NotePadBox(), QStringLiteral("Zy"));
        if (offset > 0) {
            offset -= expected[offset - 1].isLowSurrogate() ? 2 : 1;
        }
        expected.insert(offset, QStringLiteral("Zy"));
        break;
    }
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_TRUE(Stored("Note") == NoteToStored(Utf8(expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, CaptureWindowLongNoteEditTest,
    testing::Combine(testing::Values(Where::NoteStart, Where::InPiece, Where::PieceEnd,
                                     Where::PieceStart, Where::NoteEnd),
                     testing::Values(Action::Type, Action::Enter, Action::Backspace, Action::Delete,
                                     Action::InsertLines, Action::RightAndType,
                                     Action::LeftAndType)),
    Label);

struct SelectionCase {
    const char* label;
    int fromBlock; // 0 is "head", 1 the long line's first piece, -1 "tail"
    int fromInBlock;
    int toBlock;
    int toInBlock;
    friend void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.label; }
};

class CaptureWindowLongNoteSelectionTest : public CaptureWindowLongNoteTest,
                                           public testing::WithParamInterface<SelectionCase> {};

TEST_P(CaptureWindowLongNoteSelectionTest, TypingOverASelectionAcrossBreaksReplacesJustThatText) {
    const SelectionCase& c = GetParam();
    QString expected = LongLineNote();
    ASSERT_NO_FATAL_FAILURE(OpenPad(expected));
    const int tail = NotePadBox()->document()->blockCount() - 1;
    const qsizetype tailStart = expected.size() - 4;
    const auto offset = [&](int block, int in) {
        return block == 0    ? qsizetype{in}
               : block == -1 ? tailStart + in
                             : NoteOffset(Block(block), in);
    };
    const auto at = [&](int block, int in) {
        return Block(block == -1 ? tail : block).position() + in;
    };
    const qsizetype from = offset(c.fromBlock, c.fromInBlock);
    const qsizetype to = offset(c.toBlock, c.toInBlock);
    QTextCursor cursor = NotePadBox()->textCursor();
    cursor.setPosition(at(c.fromBlock, c.fromInBlock));
    cursor.setPosition(at(c.toBlock, c.toInBlock), QTextCursor::KeepAnchor);
    NotePadBox()->setTextCursor(cursor);
    QTest::keyClicks(NotePadBox(), QStringLiteral("Z"));
    expected.replace(from, to - from, QStringLiteral("Z"));
    // Nothing to undo into a note with a line break it never had.
    QTest::keyClick(NotePadBox(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_TRUE(Stored("Note") == NoteToStored(Utf8(expected)));
}

INSTANTIATE_TEST_SUITE_P(Selections, CaptureWindowLongNoteSelectionTest,
                         testing::Values(SelectionCase{"fromTheFirstLine", 0, 2, 2, 10},
                                         SelectionCase{"overOnePiece", 1, 10, 3, 10},
                                         SelectionCase{"wholePiece", 2, 0, 3, 0},
                                         SelectionCase{"intoTheLastLine", 1, 10, -1, 2}),
                         [](const auto& row) { return std::string(row.param.label); });

TEST_F(CaptureWindowLongNoteTest, ACopyAcrossABreakHoldsTheNoteText) {
    const QString note = LongLineNote();
    ASSERT_NO_FATAL_FAILURE(OpenPad(note));
    QTextCursor cursor = NotePadBox()->textCursor();
    cursor.setPosition(Block(1).position() + 3);
    cursor.setPosition(Block(3).position() + 3, QTextCursor::KeepAnchor);
    NotePadBox()->setTextCursor(cursor);
    QTest::keyClick(NotePadBox(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied == note.mid(NoteOffset(Block(1), 3),
                                   NoteOffset(Block(3), 3) - NoteOffset(Block(1), 3)));
}

TEST_F(CaptureWindowLongNoteTest, AnUntouchedLongNoteKeepsItsStoredBytes) {
    OpenPad(LongLineNote() + QStringLiteral("\r\n\xA0\r"));
    const std::string before = SettingsFileBytes();
    // Moving about and folding change nothing.
    QTest::keyClick(NotePadBox(), Qt::Key_End, Qt::ControlModifier);
    Click("notePadButton");
    Click("notePadButton");
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_TRUE(SettingsFileBytes() == before);
}

} // namespace
} // namespace quorvel::test
