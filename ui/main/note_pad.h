#pragma once

#include <QPlainTextEdit>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

namespace quorvel {

// The note pad's text box. A line too long to lay out at once (a pasted blob with no break in
// it) is shown as pieces of one text block each, so that opening, drawing and typing lay out one
// piece, not the whole line. The note comes back character for character as it went in: a
// no-break space, a line or paragraph separator and a lone CR stay what they were, where the
// document's plain text would turn them into spaces and line breaks. The breaks between pieces are
// marked and are not part of the note: NoteText() and copies leave them out, Backspace or Delete at
// one reaches the character beyond it, and an arrow key steps over it with the character beyond.
class NotePad final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NotePad(QWidget* parent);

    // Replaces what the pad holds with the note; nothing of it can be undone.
    void ShowNote(const QString& note);
    // What the pad holds as a note: the note as shown, with its own separators, without the
    // marked breaks; a line break the user made is "\n".
    QString NoteText() const;

signals:
    // Text put in was cut, or refused, to keep the note within what the settings file takes:
    // `kept` of the `offered` characters went in.
    void noteCut(qsizetype kept, qsizetype offered);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The text of [from, to) without the marked breaks in it; each other break is the note's own
    // separator, or "\n" for a copy.
    QString TextOf(int from, int to, bool ownSeparators) const;
    bool ReachAcrossMarkedBreak(QKeyEvent* event);
    // How much of `text`, put in place of the selection, the note still takes.
    qsizetype FittingPart(const QString& text) const;
    void StepOverMarkedBreak(const QKeyEvent* event);
    void KeepMarksAtTheirBreaks(int position, int removed, int added);

    bool pieced_ = false; // the note holds marked breaks
    bool marked_ = false; // some block's state says what ends it
};

} // namespace quorvel
