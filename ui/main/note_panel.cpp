/*
 * Keeps the note as the text read from the store until it goes into the pad, and from then on
 * takes the pad's text as the note. inPad_ says which of the two counts: LoadIntoPad or an edit
 * turns it on, SetNoteAsRead turns it off, and Store writes from the side it names. The
 * single-shot timer only reports that a write is due, so the owner has to call StartStoreWait and
 * Store itself.
 */
#include "ui/main/note_panel.h"

#include "platform/qt/log_category.h"
#include "settings/setting_declarations.h"
#include "ui/effects/twips.h"
#include "ui/main/note_pad.h"
#include "ui/main/typed_keys.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace quorvel {
namespace {

constexpr std::chrono::milliseconds StoreDelay{1000};

// Lines longer than this are wrapped anywhere in the note pad, not at word boundaries: looking for
// a word boundary in a line with none costs time that grows with the square of its length.
constexpr std::size_t LongestWrappedLine = 4000;

// Lengths are in UTF-8 bytes, not letters: 2001 Cyrillic letters take 4002 bytes and pass a limit
// of 4000. On the last line find gives npos, which min turns into the text's end; start then lands
// past it and the loop stops.
bool HasLineLongerThan(std::string_view text, std::size_t limit) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end - start > limit) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

NotePanel::NotePanel(QWidget& window, SettingsStore& store)
    : QObject(&window), window_(window), store_(store), notesName_(tr("Заметки")),
      notesScrollName_(tr("Прокрутка заметок")), storeWait_(new QTimer(this)) {
    storeWait_->setSingleShot(true);
    storeWait_->setInterval(StoreDelay);
    connect(storeWait_, &QTimer::timeout, this, &NotePanel::storeDue);
}

void NotePanel::Build(QWidget* tabFrom) {
    if (Built()) {
        return;
    }
    pad_ = Place(new NotePad(&window_), layout::NotePad);
    pad_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pad_->setTabChangesFocus(true);
    pad_->hide();
    pad_->raise(); // in front of every control of the settings panel
    pad_->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(tabFrom, pad_);
    pad_->installEventFilter(this);
    pad_->setAccessibleName(notesName_);
    pad_->verticalScrollBar()->setAccessibleName(notesScrollName_);
    pad_->horizontalScrollBar()->setAccessibleName(notesScrollName_);
    connect(pad_, &QPlainTextEdit::textChanged, this, &NotePanel::PadChanged);
    connect(pad_, &NotePad::noteCut, this, &NotePanel::NoteCut);
}

void NotePanel::SetNoteAsRead(std::string text) {
    asRead_ = std::move(text);
    inPad_ = false;
}

void NotePanel::LoadIntoPad() {
    if (inPad_ || pad_ == nullptr) {
        return;
    }
    // Has to come before ShowNote, so that the text's first layout already uses this wrapping.
    if (HasLineLongerThan(asRead_, LongestWrappedLine)) {
        pad_->setWordWrapMode(QTextOption::WrapAnywhere);
    }
    // ShowNote changes the pad's text, and PadChanged would otherwise report that as the user's
    // edit.
    loading_ = true;
    pad_->ShowNote(QString::fromStdString(asRead_));
    loading_ = false;
    inPad_ = true;
    asRead_ = std::string();
}

void NotePanel::PadChanged() {
    if (loading_) {
        return;
    }
    // Whatever the pad holds now is the note, the text as read is not put in any more.
    inPad_ = true;
    asRead_ = std::string();
    emit edited();
}

void NotePanel::NoteCut(qsizetype kept, qsizetype offered) {
    const QString words =
        kept == 0 ? tr("Заметка заполнена: в ней нет места для новых символов")
                  : tr("Заметка заполнена: вставлено %1 из %2 символов").arg(kept).arg(offered);
    qCWarning(uiLog).noquote()
        << QStringLiteral("the note is full: %1 of %2 characters put in").arg(kept).arg(offered);
    emit noteFull(words);
}

void NotePanel::StartStoreWait() {
    // Starting a running timer begins the wait anew: calls at 0 and 600 ms give one storeDue, at
    // 1600 ms.
    storeWait_->start();
}

void NotePanel::Store() {
    storeWait_->stop();
    // A pad that is built but not yet loaded is empty, so its text must not replace the stored
    // note; asRead_ is written until inPad_ is set.
    const std::string note = pad_ != nullptr && inPad_ ? pad_->NoteText().toStdString() : asRead_;
    WriteSetting(store_, NoteSetting, note);
}

bool NotePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pad_ && event->type() == QEvent::KeyPress &&
        IsEscKey(static_cast<QKeyEvent*>(event))) {
        emit escPressed();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvel
