#pragma once

#include <QObject>
#include <QString>

#include <string>

class QTimer;
class QWidget;

namespace quorvel {

class NotePad;
class SettingsStore;

// The note's whole life in the capture window: the stored text until the pad first shows, the
// pad itself (made on the first unfold to it, or at once for a screen reader), the text going in
// once the pad has its size, the edits, and the write to the store. When a write is due is the
// window logic's: the pad says when its text changed, and when a while has passed after that.
class NotePanel final : public QObject {
    Q_OBJECT
public:
    NotePanel(QWidget& window, SettingsStore& store);

    // Makes the pad, once; Tab goes to it from tabFrom.
    void Build(QWidget* tabFrom);
    bool Built() const { return pad_ != nullptr; }
    NotePad* Pad() const { return pad_; }

    // The stored note, as start-up read it.
    void SetNoteAsRead(std::string text);
    // Puts the stored note into the pad, the first time: a long one is costly to lay out.
    void LoadIntoPad();
    // The store is due a while after the last change, so that a run the display connection takes
    // down keeps what was typed.
    void StartStoreWait();
    void Store();

signals:
    // The user changed the note (putting the stored text in is no change).
    void edited();
    void storeDue();
    void escPressed();
    // A paste or a key did not go in whole: the note is full. The words say so.
    void noteFull(const QString& words);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PadChanged();
    void NoteCut(qsizetype kept, qsizetype offered);

    QWidget& window_;
    SettingsStore& store_;
    QString notesName_, notesScrollName_;
    std::string asRead_; // the stored note until the pad first opens
    bool inPad_ = false;
    bool loading_ = false;
    QTimer* storeWait_ = nullptr;
    NotePad* pad_ = nullptr; // the window owns it, as its Qt parent
};

} // namespace quorvel
