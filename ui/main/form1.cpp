#include "ui/main/form1.h"

#include "core/name_rules.h"
#include "core/save_capture.h"
#include "platform/qt/log_category.h"
#include "platform/regular_file_bytes.h"
#include "platform/services/key_input.h"
#include "platform/services/taskbar_hint.h"
#include "platform/services/window_position.h"
#include "resources/resource_paths.h"
#include "settings/setting_declarations.h"
#include "ui/main/check_value.h"
#include "ui/main/click_area.h"
#include "ui/main/failure_balloon.h"
#include "ui/main/file_failure_text.h"
#include "ui/main/focus_ring.h"
#include "ui/main/note_at_exit.h"
#include "ui/main/note_pad.h"
#include "ui/main/save_failure_words.h"
#include "ui/main/sight_accessible.h"
#include "ui/main/twips.h"
#include "ui/main/window_accessible.h"
#include "ui/main/window_effects.h"
#include "ui/picker/choose_save_folder.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace quorvel {
namespace {

constexpr float FoldedTwips = 1320.0F;
constexpr float UnfoldedTwips = 3430.0F;

// A note is stored this long after its last change, so that a run the display connection takes
// down keeps what was typed.
constexpr std::chrono::milliseconds NoteStoreDelay{1000};

// Lines longer than this are wrapped anywhere in the note pad, not at word boundaries: looking for
// a word boundary in a line with none costs time that grows with the square of its length.
constexpr std::size_t LongestWrappedLine = 4000;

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

std::string Utf8(const QString& text) {
    return text.toStdString();
}
QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The Enter and Esc of a key press, as character codes 13 and 27.
bool IsEsc(const QKeyEvent* key) {
    return key->key() == Qt::Key_Escape;
}
bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Only typed characters pass the filter: a key with Ctrl, Alt or Meta is a command (a paste
// among them), and what it brings in is not filtered.
bool IsForbiddenTypedChar(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const QList<uint> typed = key->text().toUcs4();
    return typed.size() == 1 && IsForbiddenNameChar(static_cast<char32_t>(typed.front()));
}

// Text that an input method or a Compose sequence commits is typed too: its forbidden characters
// are dropped, the rest goes in.
void DropForbiddenCommittedChars(QInputMethodEvent* input) {
    const QString committed = input->commitString();
    QString kept;
    for (const char32_t c : committed.toUcs4()) {
        if (!IsForbiddenNameChar(c)) {
            kept += QString::fromUcs4(&c, 1);
        }
    }
    if (kept.size() != committed.size()) {
        input->setCommitString(kept, input->replacementStart(), input->replacementLength());
    }
}

} // namespace

Form1::Form1(Form1Services services, Form1Start start)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), services_(services),
      start_(std::move(start)), prefixText_(QString::fromStdString(PrefixSetting.design)) {
    // First, so that it is made while the controls are built.
    builtInSkin_.emplace(resources::AtScale(resources::SkinPath(), qApp->devicePixelRatio()),
                         tr("Источник"), tr("Папка"));
    setAttribute(Qt::WA_QuitOnClose, false);
    PrepareWindowAlpha(this);
    InstallMainWindowAccessibility();
    CreateControls();
    // The focus ring is drawn on the window's surface: redraw it where the focus goes.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    noteStoreTimer_ = new QTimer(this);
    noteStoreTimer_->setSingleShot(true);
    noteStoreTimer_->setInterval(NoteStoreDelay);
    connect(noteStoreTimer_, &QTimer::timeout, this, &Form1::StoreNote);
    noteAtExit_ = std::make_unique<NoteAtExit>([this] { StoreNote(); });
    BuildAllForScreenReader();
}

Form1::~Form1() {
    if (screenReaderWatch_) {
        QAccessible::removeActivationObserver(screenReaderWatch_.get());
    }
}

namespace {

// Runs the action once accessibility turns on: a screen reader may start after the program.
class ScreenReaderWatch final : public QAccessible::ActivationObserver {
public:
    explicit ScreenReaderWatch(std::function<void()> turnedOn) : turnedOn_(std::move(turnedOn)) {}
    void accessibilityActiveChanged(bool active) override {
        if (active) {
            turnedOn_();
        }
    }

private:
    std::function<void()> turnedOn_;
};

} // namespace

void Form1::BuildAllForScreenReader() {
    // A screen reader walks the folded window's hidden parts too: it finds them there, as
    // before they were built on demand.
    if (QAccessible::isActive()) {
        EnsurePanel();
        EnsureNotePad();
        return;
    }
    // Built at once, before the reader can ask for the tree; the window's destructor removes
    // the watch.
    screenReaderWatch_ = std::make_unique<ScreenReaderWatch>([this] {
        EnsurePanel();
        EnsureNotePad();
    });
    QAccessible::installActivationObserver(screenReaderWatch_.get());
}

void Form1::Load() {
    SetHeightTwips(FoldedTwips);
    LoadSkin();
    SetTopmost(this, true);
    folderCycle_.Reset();
    LoadSettings(services_.settingsStore, *this, start_.defaultFolderText, SoundsAtLoad);
    TakeSnapshot();
}

void Form1::ShowCentred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Out of the task bar from the map on, with no request to the window manager afterwards.
    winId();
    HideFromTaskList(windowHandle());
    show();
    activateWindow();
    Text5->setFocus(Qt::OtherFocusReason);
    // The first key is most often Enter: what the toolkit does at a first key is done before.
    PrepareKeyInput(windowHandle());
}

void Form1::LoadSkin() {
    // Far above any skin picture; a file this large is not one.
    constexpr std::size_t MaxSkinFileBytes = std::size_t{16} * 1024 * 1024;
    skin_ = builtInSkin_->Picture();
    for (const QString& file : start_.skinFiles) {
        // Read through a non-blocking open: a named pipe put there must not hang the start-up
        // (with the instance lock held). A missing file, one refused or one that is not a
        // picture keeps the built-in skin; only a refusal is worth a line in the log.
        const FileBytes bytes = ReadRegularFileBytes(file.toStdString(), MaxSkinFileBytes);
        if (!bytes.Ok()) {
            if (bytes.refusal != ReadRefusal::Missing) {
                qCWarning(uiLog).noquote()
                    << QStringLiteral("skin file %1 not used: %2")
                           .arg(QuotedPath(file), SkinRefusalText(bytes, MaxSkinFileBytes));
            }
            continue;
        }
        QPixmap replacement;
        if (replacement.loadFromData(reinterpret_cast<const uchar*>(bytes.bytes.data()),
                                     static_cast<uint>(bytes.bytes.size()))) {
            skin_ = replacement;
            break;
        }
    }
    update();
}

void Form1::TakeSnapshot() {
    snapshot_ = quorvel::TakeSnapshot(start_.sourceText, services_.clock.Now());
    qCDebug(clipboardLog) << "snapshot taken; the source text has"
                          << static_cast<qulonglong>(snapshot_.SourceText.size()) << "bytes";
    ReadCapturedText();
    SetName(FromUtf8(ComposeName(Utf8(PrefixText()), snapshot_.Stamp)));
}

void Form1::ReadCapturedText() {
    snapshot_.CapturedState = CapturedTextState::Pending;
    services_.clipboard.ReadText([self = QPointer<Form1>(this)](ClipboardText text) {
        if (self) {
            self->CapturedTextArrived(std::move(text));
        }
    });
}

void Form1::CapturedTextArrived(ClipboardText text) {
    const bool unreadOrEmpty = !text.readable || text.utf8.empty();
    qCDebug(clipboardLog) << "the captured text arrived:"
                          << (text.readable ? "readable," : "unreadable,")
                          << static_cast<qulonglong>(text.utf8.size()) << "bytes";
    // Moved, not copied: the text may be megabytes.
    SetCapturedText(snapshot_, text.readable, std::move(text.utf8));
    if (lateText_ == LateText::Off) {
        if (unreadOrEmpty && !services_.clipboard.ReadsWithoutFocus()) {
            ListenForLateText();
        } else {
            lateText_ = LateText::Done;
        }
    } else if (lateText_ == LateText::Reading) {
        // Read without the focus yet (a clipboard change), the text may still be refused, or
        // come back empty as Xwayland's bridge gives it. Read with the focus, it is final.
        const bool focused = everActive_ || isActiveWindow();
        lateText_ = unreadOrEmpty && !focused ? LateText::Listening : LateText::Done;
        if (lateText_ == LateText::Listening) {
            ListenForLateText();
        }
    }
    if (lateText_ == LateText::Done) {
        disconnect(std::exchange(clipboardWatch_, {}));
    }
    if (pendingSave_ && snapshot_.CapturedState != CapturedTextState::Pending) {
        saveWaitCursor_.reset();
        SaveRequest request = *std::exchange(pendingSave_, std::nullopt);
        RunSave(std::move(request));
        // Still here: the save failed, and the name box is the user's again.
        Text5->setReadOnly(false);
    }
}

void Form1::ListenForLateText() {
    lateText_ = LateText::Listening;
    if (everActive_ || isActiveWindow()) {
        ReadLateText();
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard != nullptr && !clipboardWatch_) {
        clipboardWatch_ = connect(clipboard, &QClipboard::dataChanged, this, [this] {
            if (lateText_ == LateText::Listening) {
                ReadLateText();
            }
        });
    }
}

void Form1::ReadLateText() {
    lateText_ = LateText::Reading;
    if (everActive_ || isActiveWindow()) {
        // The answer read with the focus is final: later copies never change the snapshot.
        disconnect(std::exchange(clipboardWatch_, {}));
    }
    ReadCapturedText();
}

void Form1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        everActive_ = true;
        if (lateText_ == LateText::Listening) {
            ReadLateText();
        }
    }
    QWidget::changeEvent(event);
}

void Form1::PlaySoundCue(std::string_view cueName) {
    if (SoundsValue() == 1) {
        services_.cues.Play(cueName);
    }
}

void Form1::StoreNoteAndEnd() {
    StoreNote();
    services_.process.EndNow();
}

void Form1::StoreNote() {
    if (!noteChanged_) {
        return;
    }
    noteStoreTimer_->stop();
    noteChanged_ = false;
    WriteSetting(services_.settingsStore, NoteSetting, Utf8(NotePadText()));
}

void Form1::LoadNoteIntoPad() {
    if (noteInPad_) {
        return;
    }
    if (HasLineLongerThan(noteAsRead_, LongestWrappedLine)) {
        Text8->setWordWrapMode(QTextOption::WrapAnywhere);
    }
    loadingNote_ = true;
    Text8->ShowNote(FromUtf8(noteAsRead_));
    loadingNote_ = false;
    noteInPad_ = true;
    noteAsRead_ = std::string();
}

QString Form1::NotePadText() const {
    return Text8->NoteText();
}

void Form1::NoteEdited() {
    if (loadingNote_) {
        return;
    }
    // Whatever the pad holds now is the note, the text as read is not put in any more.
    noteInPad_ = true;
    noteAsRead_ = std::string();
    noteChanged_ = true;
    noteStoreTimer_->start();
}

void Form1::NoteCut(qsizetype kept, qsizetype offered) {
    const QString words =
        kept == 0 ? tr("Заметка заполнена: в ней нет места для новых символов")
                  : tr("Заметка заполнена: вставлено %1 из %2 символов").arg(kept).arg(offered);
    qCWarning(uiLog).noquote()
        << QStringLiteral("the note is full: %1 of %2 characters put in").arg(kept).arg(offered);
    ShowBalloon(Text8, words);
}

float Form1::HeightTwips() const {
    // The height the program set reads back exactly; any other height is the window's own.
    if (height() == TwipsToPixels(heightTwips_)) {
        return heightTwips_;
    }
    return static_cast<float>(height() * TwipsPerPixel);
}

void Form1::SetHeightTwips(float twips) {
    heightTwips_ = twips;
    // A fold changes the height only. The toolkit sends its idea of the place with every new
    // size, and that idea may be the one it read while the window manager was still placing the
    // new window (the screen's corner): it learns the place the window has now first.
    if (const std::optional<QPoint> place = PlaceOnScreen(windowHandle());
        place && *place != geometry().topLeft()) {
        move(pos() + (*place - geometry().topLeft()));
    }
    const int oldHeight = height();
    setFixedSize(TwipsToPixels(3915), TwipsToPixels(twips));
    AnnounceSightChanges(this, oldHeight);
}

// --- The name box and the prefix box ---

bool Form1::Text5KeyPress(QKeyEvent* event) {
    if (IsForbiddenTypedChar(event)) {
        return true;
    }
    if (IsEsc(event)) {
        StoreNoteAndEnd();
        return true;
    }
    if (IsEnter(event)) {
        PlaySoundCue("102");
        SaveCapture();
        return true;
    }
    return false;
}

bool Form1::Text7KeyPress(QKeyEvent* event) {
    if (IsEsc(event)) {
        StoreNoteAndEnd();
        return true;
    }
    return IsForbiddenTypedChar(event);
}

void Form1::SetName(const QString& name) {
    if (pendingSave_) {
        return; // the name of the save that waits stays in sight
    }
    const std::string utf8 = Utf8(name);
    Text5->setText(FromUtf8(std::string(FitName(utf8))));
}

void Form1::KeepNameFitting() {
    const QString now = Text5->text();
    const std::string utf8 = Utf8(now);
    if (FitName(utf8).size() == utf8.size()) {
        nameText_ = now;
        return;
    }
    // What came in is what lies between the part before and the part after that the last
    // fitting text shares with this one; only that is cut, the rest of the name stays.
    const QString& before = nameText_;
    const qsizetype shared = std::min(before.size(), now.size());
    qsizetype head = 0;
    while (head < shared && before[head] == now[head]) {
        ++head;
    }
    if (head > 0 && now[head - 1].isHighSurrogate()) {
        --head;
    }
    qsizetype tail = 0;
    while (tail < shared - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
    }
    if (tail > 0 && now[now.size() - tail].isLowSurrogate()) {
        --tail;
    }
    const QString fitted =
        FromUtf8(FitNameEdit(Utf8(now.left(head)), Utf8(now.mid(head, now.size() - head - tail)),
                             Utf8(now.right(tail))));
    nameText_ = fitted;
    Text5->setText(fitted);
    Text5->setCursorPosition(static_cast<int>(fitted.size() - tail));
}

void Form1::Text7Change() {
    SetName(FromUtf8(ComposeName(Utf8(PrefixText()), snapshot_.Stamp)));
    WriteSetting(services_.settingsStore, PrefixSetting, Utf8(PrefixText()));
}

void Form1::Image4Click() {
    PlaySoundCue("101");
    if (!pendingSave_) {
        Text5->clear();
    }
    Text5->setFocus(Qt::OtherFocusReason);
}

void Form1::Image5Click() {
    PlaySoundCue("101");
    services_.clipboard.ReadText([self = QPointer<Form1>(this)](const ClipboardText& text) {
        if (self && text.readable) {
            self->SetName(QString::fromStdString(text.utf8));
        }
    });
}

// --- The save ---

void Form1::Image6Click() {
    PlaySoundCue("102");
    SaveCapture();
}

void Form1::SaveCapture() {
    if (pendingSave_) {
        return; // a save waits already, for the name taken then
    }
    if (snapshot_.CapturedState == CapturedTextState::Unreadable) {
        // The owner may only have been slow: ask once more and save when it answers. Nothing on
        // the clipboard now says nothing of the text that could not be read.
        snapshot_.CapturedState = CapturedTextState::Pending;
        services_.clipboard.ReadText([self = QPointer<Form1>(this)](ClipboardText text) {
            if (self) {
                text.readable = text.readable && !text.utf8.empty();
                self->CapturedTextArrived(std::move(text));
            }
        });
    }
    if (snapshot_.CapturedState == CapturedTextState::Pending) {
        // The clipboard's owner is still sending: save the moment the text is here, and show
        // that the program waits meanwhile. The name is the one given now: the box takes no
        // input until that save has ended.
        pendingSave_ = RequestNow();
        Text5->setReadOnly(true);
        if (!saveWaitCursor_) {
            saveWaitCursor_.emplace();
        }
        return;
    }
    RunSave(RequestNow());
}

SaveRequest Form1::RequestNow() const {
    SaveRequest request;
    request.folder = Utf8(SaveFolderText());
    request.name = Utf8(Text5->text());
    request.mode = static_cast<FolderMode>(Check2->value());
    request.withSource = CheckValue(Check1->checkState()) == 1;
    return request;
}

void Form1::RunSave(SaveRequest request) {
    if (snapshot_.CapturedState == CapturedTextState::Unreadable) {
        // An empty record for a text that could not be read would be a failure saved as success.
        qCDebug(saveLog) << "nothing saved: the clipboard's text could not be read";
        services_.beeper.Beep();
        AnnounceSaveFailure(UnreadableTextWords());
        return;
    }
    request.capturedText = snapshot_.CapturedText;
    request.sourceText = snapshot_.SourceText;
    qCDebug(saveLog).noquote() << "saving" << static_cast<qulonglong>(request.capturedText.size())
                               << "bytes as" << QString::fromStdString(request.name) << "in"
                               << QString::fromStdString(request.folder) << "(folder mode"
                               << static_cast<int>(request.mode)
                               << "), with the source:" << request.withSource;
    const SaveResult result = quorvel::SaveCapture(request, services_.files, services_.beeper);
    if (!result.Saved()) {
        qCWarning(saveLog).noquote() << SaveFailureText(result);
        AnnounceSaveFailure(SaveFailureWords(result, request.mode));
        return;
    }
    qCDebug(saveLog).noquote() << "saved in" << QString::fromStdString(result.path);
    emit saved(QString::fromStdString(result.path));
    // Note, wait, end. The note typed in this run survives the save too; it is stored inside
    // the pause the save spends idle anyway, so keeping it adds nothing to the time to the end.
    const auto noteStart = std::chrono::steady_clock::now();
    StoreNote();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - noteStart);
    const auto wait = std::max(SaveEndWait - spent, std::chrono::milliseconds(0));
    qCDebug(saveLog) << "note stored in" << spent.count() << "ms; the run ends in" << wait.count()
                     << "ms";
    services_.process.Wait(wait);
    services_.process.EndNow();
}

void Form1::AnnounceSaveFailure(const QString& words) {
    // The beep says only that the save failed, and only to those who hear it: the cause is
    // shown in words below the name box, and screen readers are told it as an alert from the
    // window too.
    setAccessibleDescription(words);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    ShowBalloon(Text5, words);
}

void Form1::ShowBalloon(QWidget* anchor, const QString& words) {
    if (balloon_ == nullptr) {
        balloon_ = new FailureBalloon(this);
    }
    balloon_->ShowBelow(anchor, words);
}

void Form1::Check1Click() {
    PlaySoundCue("101");
}

void Form1::Check2Click() {
    PlaySoundCue("101");
    folderCycle_.Click(static_cast<FolderMode>(Check2->value()),
                       [this](FolderMode mode) { Check2->setValue(static_cast<int>(mode)); });
}

// --- Folding ---

void Form1::Image3Click() {
    PlaySoundCue("101");
    if (HeightTwips() == FoldedTwips) {
        EnsurePanel();
        SetHeightTwips(UnfoldedTwips);
        if (Text8 != nullptr) {
            if (Text8->hasFocus()) {
                // Hiding the focused note pad would hand the focus on to the name box with its
                // text selected; the window keeps it instead, so nothing typed lands in a box
                // unseen.
                setFocus(Qt::OtherFocusReason);
            }
            Text8->hide();
        }
        label1Shown_ = true;
        Label1->show();
    } else if (HeightTwips() == UnfoldedTwips) {
        SetHeightTwips(FoldedTwips);
    }
}

void Form1::Image8Click() {
    PlaySoundCue("101");
    if (HeightTwips() == FoldedTwips) {
        EnsureNotePad();
        SetHeightTwips(UnfoldedTwips);
        Text8->show();
        // Loaded once the pad has its size: a text put in before is laid out twice.
        LoadNoteIntoPad();
        Text8->setFocus(Qt::OtherFocusReason);
        label1Shown_ = false;
        if (Label1 != nullptr) {
            Label1->hide();
        }
    } else if (HeightTwips() == UnfoldedTwips) {
        SetHeightTwips(FoldedTwips);
    }
}

void Form1::Image2Click() {
    StoreNoteAndEnd();
}

// --- The settings panel ---

void Form1::HScroll1Change() {
    PlaySoundCue("102");
    const int alpha = TransparencyAlpha();
    SetTransparent1(this, alpha);
    WriteSetting(services_.settingsStore, TranspSetting, alpha);
}

int Form1::TransparencyAlpha() const {
    return HScroll1 != nullptr ? HScroll1->value() : transparency_;
}

QString Form1::PrefixText() const {
    return Text7 != nullptr ? Text7->text() : prefixText_;
}

QString Form1::SaveFolderText() const {
    return Text6 != nullptr ? Text6->text() : saveFolderText_;
}

int Form1::SoundsValue() const {
    return Check4 != nullptr ? Check4->value() : soundsValue_;
}

void Form1::Check4Click() {
    if (SoundsValue() == 1 && SoundsAtLoad == 0) {
        services_.cues.Play("101");
    }
    SoundsAtLoad = 0;
    WriteSetting(services_.settingsStore, SoundsSetting, SoundsValue());
}

void Form1::Command1Click() {
    PlaySoundCue("101");
    const auto folderText = ChooseSaveFolder(this, services_.folderDialog);
    // The window manager may give the focus to none of the program's windows once the dialog
    // is gone: take it back, on the button, so Enter and Esc work again.
    activateWindow();
    Command1->setFocus(Qt::OtherFocusReason);
    if (folderText) {
        Text6->setText(*folderText);
        WriteSetting(services_.settingsStore, PathSaveSetting, Utf8(Text6->text()));
    }
}

// --- What LoadSettings fills ---

// Until the panel is built its values are held here; a value that differs from the one held
// runs the control's handler, as the control's own change would.
void Form1::SetSaveFolderText(const std::string& text) {
    if (Text6 != nullptr) {
        Text6->setText(FromUtf8(text));
        return;
    }
    saveFolderText_ = FromUtf8(text);
}
void Form1::SetPrefixText(const std::string& text) {
    if (Text7 != nullptr) {
        Text7->setText(FromUtf8(text));
        return;
    }
    if (QString prefix = FromUtf8(text); prefix != prefixText_) {
        prefixText_ = std::move(prefix);
        Text7Change();
    }
}
void Form1::SetTransparency(int alpha) {
    if (HScroll1 != nullptr) {
        HScroll1->setValue(alpha);
        return;
    }
    alpha = std::clamp(alpha, MinTransp, DesignTransp); // as the bar takes it
    if (alpha != transparency_) {
        transparency_ = alpha;
        HScroll1Change();
    }
}
void Form1::SetSoundsValue(int value) {
    if (Check4 != nullptr) {
        Check4->setValue(value);
        return;
    }
    value = CheckValue(CheckStateFor(value)); // as the box takes it
    if (value != soundsValue_) {
        soundsValue_ = value;
        Check4Click();
    }
}
void Form1::SetNoteText(const std::string& text) {
    noteAsRead_ = text;
    noteInPad_ = false;
}

// --- The window's own surface ---

void Form1::paintEvent(QPaintEvent*) {
    if (!firstPaintSeen_) {
        firstPaintSeen_ = true;
        // Once the window is on screen: the icon is only for the window manager's lists, and
        // with sounds on the sound system loads in the time before the first key, so that Enter
        // does not wait for it. Neither is worth delaying the first frame.
        QTimer::singleShot(0, this, [this] {
            SetProgramIcon();
            if (SoundsValue() == 1) {
                services_.cues.Prepare();
            }
        });
    }
    QPainter painter(this);
    const bool translucent = testAttribute(Qt::WA_TranslucentBackground);
    if (translucent) {
        // A translucent surface starts clear: the face is drawn whole first.
        painter.fillRect(rect(), palette().window());
    }
    painter.drawPixmap(0, 0, skin_);
    // Shape2: the frame of the unfolded area.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(QRect(TwipsRect(0, 1320, 3915, 2115)).adjusted(0, 0, -1, -1));
    DrawFocusRing(painter, *this);
    if (const int alpha = PaintedAlpha(this); translucent && alpha < 255) {
        // Then the whole face takes the alpha at once, so overlapping parts are not blended
        // twice; the compositor blends the surface.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(rect(), QColor(0, 0, 0, alpha));
    }
}

void Form1::mousePressEvent(QMouseEvent* event) {
    // A press that a control let through (a check box or a button ignores the right and the
    // middle button) is the control's, not the window's face.
    if (childAt(event->position().toPoint()) != nullptr) {
        return;
    }
    // Any button on the window's own surface moves the window, as a title bar would.
    QWindow* window = windowHandle();
    if (window != nullptr && window->startSystemMove()) {
        return;
    }
    // No window manager to move it: follow the mouse by hand until the button is released.
    draggingByHand_ = true;
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    if (draggingByHand_) {
        move(event->globalPosition().toPoint() - dragOffset_);
    }
}

void Form1::mouseReleaseEvent(QMouseEvent*) {
    draggingByHand_ = false;
}

void Form1::closeEvent(QCloseEvent* event) {
    // The system's close command.
    event->ignore();
    StoreNoteAndEnd();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(watched) != nullptr) {
        return true; // a press on a label goes to the label, not to the window's drag
    }
    if (event->type() == QEvent::InputMethod && (watched == Text5 || watched == Text7)) {
        DropForbiddenCommittedChars(static_cast<QInputMethodEvent*>(event));
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == this) {
        // The window's own keys, while it holds the focus itself; keys a control passed up stay
        // the control's.
        if (QApplication::focusWidget() == this && IsEsc(key)) {
            StoreNoteAndEnd();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == Text5) {
        return Text5KeyPress(key);
    }
    if (watched == Text7) {
        return Text7KeyPress(key);
    }
    if (IsEsc(key)) {
        StoreNoteAndEnd();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
