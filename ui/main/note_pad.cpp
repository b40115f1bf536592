#include "ui/main/note_pad.h"

#include "platform/qt/log_category.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace quorvel {
namespace {

// A line longer than this is shown in pieces. Each piece ends in a short screen line where the
// next one starts afresh, so only lines whose single layout would stall the pad are cut (half a
// million characters take about a tenth of a second to lay out).
constexpr qsizetype LongestWholeLine = qsizetype{1} << 19;
// A piece lays out in a few milliseconds, and typing into it relays only that piece.
constexpr qsizetype PieceLength = qsizetype{1} << 16;

// The user state of a block whose line goes on in the next block. A document that joins two
// blocks keeps the later one's state, which is then the state of the joined block's end.
constexpr int LineGoesOn = 1;

bool EndsInMarkedBreak(const QTextBlock& block) {
    return block.isValid() && block.userState() == LineGoesOn && block.next().isValid();
}

// The characters that end a text block when a plain text is put into a document ("\r\n" ends
// one block).
bool EndsBlock(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
           c == QChar(0xfdd1);
}

bool HasLineLongerThan(const QString& text, qsizetype limit) {
    qsizetype length = 0;
    for (const QChar c : text) {
        length = EndsBlock(c) ? 0 : length + 1;
        if (length > limit) {
            return true;
        }
    }
    return false;
}

// The note as shown, with a break every PieceLength characters of each line that is too long,
// and where each of those breaks stands. "\r\n" becomes "\n", so that every character of the
// text shown is one position of the document.
struct Pieces {
    QString shown;
    std::vector<qsizetype> breaks;
};

Pieces CutLongLines(const QString& note) {
    Pieces pieces;
    pieces.shown.reserve(note.size() + note.size() / PieceLength + 1);
    qsizetype i = 0;
    while (i < note.size()) {
        qsizetype end = i;
        while (end < note.size() && !EndsBlock(note[end])) {
            ++end;
        }
        const bool cut = end - i > LongestWholeLine;
        qsizetype inPiece = 0;
        for (; i < end; ++i) {
            // Never between the halves of a surrogate pair or before a combining mark: the piece
            // runs on until a character stands on its own.
            if (cut && inPiece >= PieceLength && !note[i].isLowSurrogate() && !note[i].isMark()) {
                pieces.breaks.push_back(pieces.shown.size());
                pieces.shown += u'\n';
                inPiece = 0;
            }
            pieces.shown += note[i];
            ++inPiece;
        }
        if (i < note.size()) {
            const bool crlf = note[i] == u'\r' && i + 1 < note.size() && note[i + 1] == u'\n';
            pieces.shown += crlf ? QChar(u'\n') : note[i];
            i += crlf ? 2 : 1;
        }
    }
    return pieces;
}

} // namespace

NotePad::NotePad(QWidget* parent) : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChange, this, &NotePad::KeepMarksAtTheirBreaks);
}

void NotePad::KeepMarksAtTheirBreaks(int position, int /*removed*/, int added) {
    if (!pieced_ || added == 0) {
        return;
    }
    // Line breaks put in split a block, and the document leaves the split block's state on its
    // first part: the mark of the old end goes to the part that now ends there, and the first
    // part ends in the break put in.
    QTextBlock first = document()->findBlock(position);
    QTextBlock last = document()->findBlock(position + added);
    if (first == last || !first.isValid() || !last.isValid()) {
        return;
    }
    last.setUserState(first.userState());
    first.setUserState(-1);
}

void NotePad::ShowNote(const QString& note) {
    pieced_ = false;
    document()->setUndoRedoEnabled(true);
    if (!HasLineLongerThan(note, LongestWholeLine)) {
        setPlainText(note);
        return;
    }
    const Pieces pieces = CutLongLines(note);
    // An undone edit puts its blocks back without their marks, which would turn a marked break
    // into a line break of the note: a pieced note keeps no undo history.
    document()->setUndoRedoEnabled(false);
    setPlainText(pieces.shown);
    for (const qsizetype at : pieces.breaks) {
        QTextBlock block = document()->findBlock(static_cast<int>(at));
        if (block.position() + block.length() - 1 != at) {
            // The document did not take the text one character to a position: the whole note in
            // one block is slow but exact.
            qCWarning(uiLog) << "the note pad could not cut a long line; it is shown whole";
            document()->setUndoRedoEnabled(true);
            setPlainText(note);
            return;
        }
        block.setUserState(LineGoesOn);
    }
    pieced_ = !pieces.breaks.empty();
}

QString NotePad::NoteText() const {
    if (!pieced_) {
        return toPlainText();
    }
    return TextWithoutMarkedBreaks(0, document()->characterCount() - 1);
}

QString NotePad::TextWithoutMarkedBreaks(int from, int to) const {
    const QString plain = toPlainText();
    QString text;
    text.reserve(to - from);
    int copied = from;
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        const int separator = block.position() + block.length() - 1;
        if (separator >= to) {
            break;
        }
        if (EndsInMarkedBreak(block)) {
            text += QStringView(plain).mid(copied, separator - copied);
            copied = separator + 1;
        }
    }
    text += QStringView(plain).mid(copied, to - copied);
    return text;
}

QMimeData* NotePad::createMimeDataFromSelection() const {
    if (!pieced_) {
        return QPlainTextEdit::createMimeDataFromSelection();
    }
    const QTextCursor cursor = textCursor();
    auto* mime = new QMimeData; // the caller owns it
    mime->setText(TextWithoutMarkedBreaks(cursor.selectionStart(), cursor.selectionEnd()));
    return mime;
}

void NotePad::keyPressEvent(QKeyEvent* event) {
    if (pieced_ && !isReadOnly() && ReachAcrossMarkedBreak(event)) {
        event->accept();
        return;
    }
    if (pieced_) {
        StepOverMarkedBreak(event);
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NotePad::StepOverMarkedBreak(const QKeyEvent* event) {
    // The two sides of a marked break are one place in the note: an arrow key there first
    // crosses the break, then moves by the character it moves by anywhere else.
    const bool next = event->matches(QKeySequence::MoveToNextChar) ||
                      event->matches(QKeySequence::SelectNextChar);
    const bool previous = event->matches(QKeySequence::MoveToPreviousChar) ||
                          event->matches(QKeySequence::SelectPreviousChar);
    QTextCursor cursor = textCursor();
    const bool atBreak =
        next ? cursor.atBlockEnd() && EndsInMarkedBreak(cursor.block())
             : previous && cursor.atBlockStart() && EndsInMarkedBreak(cursor.block().previous());
    if (!atBreak) {
        return;
    }
    const bool keep = event->matches(QKeySequence::SelectNextChar) ||
                      event->matches(QKeySequence::SelectPreviousChar);
    cursor.setPosition(cursor.position() + (next ? 1 : -1),
                       keep ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

bool NotePad::ReachAcrossMarkedBreak(QKeyEvent* event) {
    const bool backspace =
        event->key() == Qt::Key_Backspace && (event->modifiers() & ~Qt::ShiftModifier) == 0;
    const bool forward = event->matches(QKeySequence::Delete);
    if (!backspace && !forward) {
        return false;
    }
    QTextCursor cursor = textCursor();
    const auto atMarkedBreak = [&] {
        return !cursor.hasSelection() &&
               (backspace ? cursor.atBlockStart() && EndsInMarkedBreak(cursor.block().previous())
                          : cursor.atBlockEnd() && EndsInMarkedBreak(cursor.block()));
    };
    if (!atMarkedBreak()) {
        return false;
    }
    while (atMarkedBreak()) {
        const QTextBlock beyond = backspace ? cursor.block().previous() : cursor.block().next();
        if (beyond.length() > 1) {
            // The character the user sees beside the cursor, across the break.
            QTextCursor across(cursor);
            across.setPosition(backspace ? cursor.position() - 1 : cursor.position() + 1);
            if (backspace) {
                across.deletePreviousChar();
            } else {
                across.deleteChar();
            }
            setTextCursor(cursor);
            return true;
        }
        // An emptied piece: joining it leaves the note as it is, and the key goes on beyond.
        if (backspace) {
            cursor.deletePreviousChar();
        } else {
            cursor.deleteChar();
        }
    }
    // Beyond the emptied pieces lies what the key deletes as ever.
    setTextCursor(cursor);
    return false;
}

} // namespace quorvel
