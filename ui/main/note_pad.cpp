#include "ui/main/note_pad.h"

#include "platform/qt/log_category.h"
#include "ui/main/note_size.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

// A line longer than this is shown in pieces. Each piece ends in a short screen line where the
// next one starts afresh, so only lines whose single layout would stall the pad are cut (half a
// million characters take about a tenth of a second to lay out).
constexpr qsizetype LongestWholeLine = qsizetype{1} << 19;
// A piece lays out in a few milliseconds, and typing into it relays only that piece.
constexpr qsizetype PieceLength = qsizetype{1} << 16;

// A block's user state says what ends it in the note: the note's own separators are kept as
// they were, while the pad shows every one of them as a plain block break. A document that joins
// two blocks keeps the later one's state, which is then the state of the joined block's end.
// Any other state (a block the user made) ends in "\n", the note's line break.
constexpr int LineGoesOn = 1; // a marked break: the line goes on in the next block
constexpr int EndsInCr = 2;
constexpr int EndsInParagraphSeparator = 3;
constexpr int EndsInFdd0 = 4;
constexpr int EndsInFdd1 = 5;

bool EndsInMarkedBreak(const QTextBlock& block) {
    return block.isValid() && block.userState() == LineGoesOn && block.next().isValid();
}

// The characters that end a text block when a plain text is put into a document ("\r\n" ends
// one block).
bool EndsBlock(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
           c == QChar(0xfdd1);
}

// The state that keeps `separator` when the pad shows it as "\n".
int StateFor(QChar separator) {
    switch (separator.unicode()) {
    case u'\r':
        return EndsInCr;
    case QChar::ParagraphSeparator:
        return EndsInParagraphSeparator;
    case 0xfdd0:
        return EndsInFdd0;
    case 0xfdd1:
        return EndsInFdd1;
    default:
        return -1;
    }
}

// What ends a block of that state in the note; empty for a marked break.
QStringView SeparatorOf(int state) {
    static const QChar Cr(u'\r');
    static const QChar Paragraph(QChar::ParagraphSeparator);
    static const QChar Fdd0(0xfdd0);
    static const QChar Fdd1(0xfdd1);
    static const QChar Lf(u'\n');
    switch (state) {
    case LineGoesOn:
        return {};
    case EndsInCr:
        return QStringView(&Cr, 1);
    case EndsInParagraphSeparator:
        return QStringView(&Paragraph, 1);
    case EndsInFdd0:
        return QStringView(&Fdd0, 1);
    case EndsInFdd1:
        return QStringView(&Fdd1, 1);
    default:
        return QStringView(&Lf, 1);
    }
}

// Whether the pad takes the note as it is: its only separator is "\n" (the document keeps every
// other character in its blocks) and no line needs cutting.
bool ShowsAsItIs(const QString& note) {
    qsizetype length = 0;
    for (const QChar c : note) {
        if (EndsBlock(c) && c != u'\n') {
            return false;
        }
        length = c == u'\n' ? 0 : length + 1;
        if (length > LongestWholeLine) {
            return false;
        }
    }
    return true;
}

// The note as shown, with every separator a "\n" and a marked break every PieceLength
// characters of each line that is too long, so that every character of the text shown is one
// position of the document; and the state of each block that does not end in "\n".
struct Pieces {
    QString shown;
    qsizetype blocks = 1;
    std::vector<std::pair<qsizetype, int>> states; // block number, state
    bool cut = false;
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
                pieces.states.emplace_back(pieces.blocks - 1, LineGoesOn);
                pieces.shown += u'\n';
                ++pieces.blocks;
                pieces.cut = true;
                inPiece = 0;
            }
            pieces.shown += note[i];
            ++inPiece;
        }
        if (i < note.size()) {
            if (const int state = StateFor(note[i]); state != -1) {
                pieces.states.emplace_back(pieces.blocks - 1, state);
            }
            pieces.shown += u'\n';
            ++pieces.blocks;
            ++i;
        }
    }
    return pieces;
}

} // namespace

NotePad::NotePad(QWidget* parent) : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChange, this, &NotePad::KeepMarksAtTheirBreaks);
}

void NotePad::KeepMarksAtTheirBreaks(int position, int /*removed*/, int added) {
    if (!marked_ || added == 0) {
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
    marked_ = false;
    document()->setUndoRedoEnabled(true);
    if (ShowsAsItIs(note)) {
        setPlainText(note);
        return;
    }
    const Pieces pieces = CutLongLines(note);
    // An undone edit puts its blocks back without their marks, which would turn a marked break
    // into a line break of the note: a pieced note keeps no undo history.
    document()->setUndoRedoEnabled(!pieces.cut);
    setPlainText(pieces.shown);
    if (document()->blockCount() != pieces.blocks) {
        // The document did not take the text one block to a "\n": the note as it is, slow for
        // a long line and with its own separators as line breaks, but nothing of it lost.
        qCWarning(uiLog) << "the note pad could not keep the note's own line breaks";
        document()->setUndoRedoEnabled(true);
        setPlainText(note);
        return;
    }
    QTextBlock block = document()->begin();
    qsizetype number = 0;
    for (const auto& [at, state] : pieces.states) {
        for (; number < at; ++number) {
            block = block.next();
        }
        block.setUserState(state);
    }
    pieced_ = pieces.cut;
    marked_ = !pieces.states.empty();
}

QString NotePad::NoteText() const {
    if (!marked_) {
        // The document's own text keeps every character; only its block separators are shown
        // as U+2029 there, and each one is a "\n" of the note.
        QString text = document()->toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n');
        return text;
    }
    return TextOf(0, document()->characterCount() - 1, true);
}

QString NotePad::TextOf(int from, int to, bool ownSeparators) const {
    QString text;
    text.reserve(to - from);
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        const int start = std::max(from, block.position());
        const int separator = block.position() + block.length() - 1;
        const QString inBlock = block.text();
        text += QStringView(inBlock).mid(start - block.position(), std::min(separator, to) - start);
        if (separator >= to || !block.next().isValid()) {
            break;
        }
        const QStringView ends = SeparatorOf(block.userState());
        if (ends.isEmpty()) {
            continue;
        }
        text += ownSeparators ? ends : QStringView(u"\n");
    }
    return text;
}

QMimeData* NotePad::createMimeDataFromSelection() const {
    if (!pieced_) {
        return QPlainTextEdit::createMimeDataFromSelection();
    }
    const QTextCursor cursor = textCursor();
    auto* mime = new QMimeData; // the caller owns it
    mime->setText(TextOf(cursor.selectionStart(), cursor.selectionEnd(), false));
    return mime;
}

qsizetype NotePad::FittingPart(const QString& text) const {
    // Four bytes a character at most: a note far from the bound is not measured.
    const qsizetype most = 4 * (document()->characterCount() + text.size()) + 64;
    if (most <= MaxStoredNoteBytes) {
        return text.size();
    }
    const QTextCursor cursor = textCursor();
    const qsizetype replaced =
        StoredNoteBytes(TextOf(cursor.selectionStart(), cursor.selectionEnd(), true));
    const qsizetype room = MaxStoredNoteBytes - StoredNoteBytes(NoteText()) + replaced;
    return FittingLength(text, std::max<qsizetype>(room - StoredNoteBytes(u""), 0));
}

void NotePad::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const qsizetype fitting = FittingPart(text);
    if (fitting == text.size()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData cut;
    cut.setText(text.left(fitting));
    QPlainTextEdit::insertFromMimeData(&cut);
    emit noteCut(fitting, text.size());
}

void NotePad::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    if (!committed.isEmpty() && !isReadOnly()) {
        if (const qsizetype fitting = FittingPart(committed); fitting != committed.size()) {
            event->setCommitString(committed.left(fitting), event->replacementStart(),
                                   event->replacementLength());
            emit noteCut(fitting, committed.size());
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void NotePad::keyPressEvent(QKeyEvent* event) {
    // A typed character (Enter and Tab among them) the note has no room for is refused.
    const QString typed = event->text();
    const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    if (!isReadOnly() && !command && !typed.isEmpty() &&
        (typed.front() >= QChar(0x20) || typed.front() == u'\r' || typed.front() == u'\t') &&
        typed.front() != QChar(0x7f) && FittingPart(typed) != typed.size()) {
        event->accept();
        emit noteCut(0, typed.size());
        return;
    }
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
