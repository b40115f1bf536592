#pragma once

#include <QPlainTextEdit>

class QKeyEvent;
class QMimeData;

namespace quorvel {

// The note pad's text box. A line too long to lay out at once (a pasted blob with no break in
// it) is shown as pieces of one text block each, so that opening, drawing and typing lay out one
// piece, not the whole line. The breaks between pieces are marked and are not part of the note:
// NoteText() and copies leave them out, Backspace or Delete at one reaches the character beyond
// it, and an arrow key steps over it with the character beyond.
class NotePad final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NotePad(QWidget* parent);

    // Replaces what the pad holds with the note; nothing of it can be undone.
    void ShowNote(const QString& note);
    // What the pad holds as a note: its plain text without the marked breaks.
    QString NoteText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The plain text of [from, to) without the marked breaks in it.
    QString TextWithoutMarkedBreaks(int from, int to) const;
    bool ReachAcrossMarkedBreak(QKeyEvent* event);
    void StepOverMarkedBreak(const QKeyEvent* event);
    void KeepMarksAtTheirBreaks(int position, int removed, int added);

    bool pieced_ = false; // the note holds marked breaks
};

} // namespace quorvel
