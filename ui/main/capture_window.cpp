#include "ui/main/capture_window.h"

#include "core/name_rules.h"
#include "platform/qt/log_category.h"
#include "platform/services/key_input.h"
#include "platform/services/taskbar_hint.h"
#include "platform/services/window_position.h"
#include "settings/setting_declarations.h"
#include "ui/effects/twips.h"
#include "ui/effects/window_effects.h"
#include "ui/main/check_value.h"
#include "ui/main/click_area.h"
#include "ui/main/failure_balloon.h"
#include "ui/main/name_box.h"
#include "ui/main/note_at_exit.h"
#include "ui/main/note_pad.h"
#include "ui/main/note_panel.h"
#include "ui/main/screen_reader_watch.h"
#include "ui/main/settings_panel.h"
#include "ui/main/sight_accessible.h"
#include "ui/main/skin_file.h"
#include "ui/main/startup_controls.h"
#include "ui/main/typed_keys.h"
#include "ui/main/window_accessible.h"
#include "ui/main/window_face.h"
#include "ui/main/window_pictures.h"
#include "ui/picker/choose_save_folder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace quorvel {

CaptureWindow::CaptureWindow(CaptureWindowServices services, CaptureWindowStart start,
                             std::shared_ptr<WindowPictures> pictures)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), services_(services),
      start_(std::move(start)), screenReaderWatch_(nullptr, [](void*) {}),
      // First, so that the skin is made while the controls are built.
      pictures_(pictures != nullptr ? std::move(pictures) : std::make_shared<WindowPictures>()) {
    setAttribute(Qt::WA_QuitOnClose, false);
    PrepareWindowAlpha(this);
    InstallMainWindowAccessibility();
    panel_ = new SettingsPanel(*this);
    notes_ = new NotePanel(*this, services_.settingsStore);
    CreateStrip();
    ConnectParts();
    // The focus ring is drawn on the window's surface: redraw it where the focus goes.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    // A screen reader walks the folded window's hidden parts too: it finds them built.
    screenReaderWatch_ = WhenScreenReaderOn([this] {
        EnsurePanel();
        EnsureNotePad();
    });
    noteAtExit_ = std::make_unique<NoteAtExit>([this] { Apply(logic_.ExitingNow()); });
}

CaptureWindow::~CaptureWindow() = default;

void CaptureWindow::ConnectParts() {
    connect(closeButton_, &ClickArea::clicked, this, &CaptureWindow::StoreNoteAndEnd);
    connect(settingsButton_, &ClickArea::clicked, this,
            [this] { Apply(logic_.SettingsButtonClicked(HeightTwips())); });
    connect(notePadButton_, &ClickArea::clicked, this,
            [this] { Apply(logic_.NotePadButtonClicked(HeightTwips())); });
    connect(clearNameButton_, &ClickArea::clicked, this, &CaptureWindow::ClearNameClicked);
    connect(pasteNameButton_, &ClickArea::clicked, this, &CaptureWindow::PasteNameClicked);
    connect(saveButton_, &ClickArea::clicked, this, [this] { Apply(logic_.SaveAsked()); });
    connect(homePageButton_, &ClickArea::clicked, this, &CaptureWindow::homePageRequested);
    connect(nameBox_, &NameBox::enterPressed, this, [this] { Apply(logic_.SaveAsked()); });
    connect(nameBox_, &NameBox::escPressed, this, &CaptureWindow::StoreNoteAndEnd);
    connect(sourceOption_, &QCheckBox::stateChanged, this, [this] { PlaySoundCue("101"); });
    connect(folderModeBox_, &QCheckBox::stateChanged, this, [this] {
        Apply(logic_.FolderModeClicked(static_cast<FolderMode>(folderModeBox_->value())));
    });

    connect(panel_, &SettingsPanel::prefixChanged, this, &CaptureWindow::PrefixChanged);
    connect(panel_, &SettingsPanel::transparencyChanged, this, &CaptureWindow::TransparencyChanged);
    connect(panel_, &SettingsPanel::soundsClicked, this, &CaptureWindow::SoundsClicked);
    connect(panel_, &SettingsPanel::topmostClicked, this, [this] { PlaySoundCue("101"); });
    connect(panel_, &SettingsPanel::aboutClicked, this, [this] {
        PlaySoundCue("101");
        emit aboutRequested();
    });
    connect(panel_, &SettingsPanel::chooseSaveFolderClicked, this,
            &CaptureWindow::ChooseSaveFolderClicked);
    connect(panel_, &SettingsPanel::escPressed, this, &CaptureWindow::StoreNoteAndEnd);

    connect(notes_, &NotePanel::edited, this, [this] { Apply(logic_.NoteEdited()); });
    connect(notes_, &NotePanel::storeDue, this, [this] { Apply(logic_.NoteStoreDue()); });
    connect(notes_, &NotePanel::escPressed, this, &CaptureWindow::StoreNoteAndEnd);
    connect(notes_, &NotePanel::noteFull, this,
            [this](const QString& words) { ShowBalloon(notes_->Pad(), words); });
}

void CaptureWindow::Load() {
    SetHeightTwips(layout::FoldedHeight);
    skin_ = SkinFromFiles(pictures_->Skin(), start_.skinFiles);
    update();
    SetTopmost(this, true);
    StartupControls controls(*panel_, *notes_);
    LoadSettings(services_.settingsStore, controls, start_.defaultFolderText, soundsAtLoad_);
    TakeSnapshot();
}

void CaptureWindow::ShowCentred(const std::function<void(QWindow*)>& beforeMap) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Out of the task bar from the map on, with no request to the window manager afterwards.
    winId();
    HideFromTaskList(windowHandle());
    if (beforeMap) {
        beforeMap(windowHandle());
    }
    show();
    activateWindow();
    nameBox_->setFocus(Qt::OtherFocusReason);
    // The first key is most often Enter: what the toolkit does at a first key is done before.
    PrepareKeyInput(windowHandle());
}

void CaptureWindow::EnsurePanel() {
    if (panel_->Built()) {
        return;
    }
    panel_->Build();
    ShowPanelShortcutKeys();
    if (notes_->Built()) {
        notes_->Pad()->raise(); // the note pad lies in front of every control of the panel
    }
}

void CaptureWindow::EnsureNotePad() {
    notes_->Build(nameBox_);
}

// --- The captured text ---

void CaptureWindow::TakeSnapshot() {
    snapshot_ = quorvel::TakeSnapshot(start_.sourceText, services_.clock.Now());
    qCDebug(clipboardLog) << "snapshot taken; the source text has"
                          << static_cast<qulonglong>(snapshot_.SourceText.size()) << "bytes";
    Apply(logic_.Started());
    nameBox_->SetName(
        QString::fromStdString(ComposeName(panel_->PrefixText().toStdString(), snapshot_.Stamp)));
}

void CaptureWindow::ReadClipboard(bool emptyIsUnreadable) {
    snapshot_.CapturedState = CapturedTextState::Pending;
    services_.clipboard.ReadText(
        [self = QPointer<CaptureWindow>(this), emptyIsUnreadable](ClipboardText text) {
            if (self) {
                text.readable = text.readable && !(emptyIsUnreadable && text.utf8.empty());
                self->CapturedTextArrived(std::move(text));
            }
        });
}

void CaptureWindow::CapturedTextArrived(ClipboardText text) {
    qCDebug(clipboardLog) << "the captured text arrived:"
                          << (text.readable ? "readable," : "unreadable,")
                          << static_cast<qulonglong>(text.utf8.size()) << "bytes";
    const bool readable = text.readable;
    const bool empty = text.utf8.empty();
    // Moved, not copied: the text may be megabytes.
    SetCapturedText(snapshot_, text.readable, std::move(text.utf8));
    Apply(logic_.CapturedTextArrived(readable, empty, services_.clipboard.ReadsWithoutFocus(),
                                     isActiveWindow()));
}

void CaptureWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Apply(logic_.WindowActivated());
    }
    QWidget::changeEvent(event);
}

// --- Handlers ---

void CaptureWindow::PlaySoundCue(std::string_view cueName) {
    if (panel_->SoundsValue() == 1) {
        services_.cues.Play(cueName);
    }
}

void CaptureWindow::StoreNoteAndEnd() {
    Apply(logic_.EndAsked());
}

float CaptureWindow::HeightTwips() const {
    // The height the program set reads back exactly; any other height is the window's own.
    if (height() == TwipsToPixels(heightTwips_)) {
        return heightTwips_;
    }
    return static_cast<float>(height() * TwipsPerPixel);
}

void CaptureWindow::SetHeightTwips(float twips) {
    heightTwips_ = twips;
    // A fold changes the height only. The toolkit sends its idea of the place with every new
    // size, and that idea may be the one it read while the window manager was still placing the
    // new window (the screen's corner): it learns the place the window has now first.
    if (const std::optional<QPoint> place = PlaceOnScreen(windowHandle());
        place && *place != geometry().topLeft()) {
        move(pos() + (*place - geometry().topLeft()));
    }
    const int oldHeight = height();
    setFixedSize(TwipsToPixels(layout::WindowWidth), TwipsToPixels(twips));
    AnnounceSightChanges(this, oldHeight);
}

int CaptureWindow::TransparencyAlpha() const {
    return panel_->Transparency();
}

void CaptureWindow::ClearNameClicked() {
    PlaySoundCue("101");
    if (!logic_.SaveWaiting()) {
        nameBox_->clear(); // the name of the save that waits stays in sight
    }
    nameBox_->setFocus(Qt::OtherFocusReason);
}

void CaptureWindow::PasteNameClicked() {
    PlaySoundCue("101");
    services_.clipboard.ReadText([self = QPointer<CaptureWindow>(this)](const ClipboardText& text) {
        if (self && text.readable) {
            self->nameBox_->SetName(QString::fromStdString(text.utf8));
        }
    });
}

void CaptureWindow::PrefixChanged() {
    const std::string prefix = panel_->PrefixText().toStdString();
    nameBox_->SetName(QString::fromStdString(ComposeName(prefix, snapshot_.Stamp)));
    WriteSetting(services_.settingsStore, PrefixSetting, prefix);
}

void CaptureWindow::TransparencyChanged() {
    PlaySoundCue("102");
    const int alpha = TransparencyAlpha();
    SetWindowAlpha(this, alpha);
    WriteSetting(services_.settingsStore, TranspSetting, alpha);
}

void CaptureWindow::SoundsClicked() {
    if (panel_->SoundsValue() == 1 && soundsAtLoad_ == 0) {
        services_.cues.Play("101");
    }
    soundsAtLoad_ = 0;
    WriteSetting(services_.settingsStore, SoundsSetting, panel_->SoundsValue());
}

void CaptureWindow::ChooseSaveFolderClicked() {
    PlaySoundCue("101");
    const auto folderText = ChooseSaveFolder(this, services_.folderDialog);
    // The window manager may give the focus to none of the program's windows once the dialog
    // is gone: take it back, on the button, so Enter and Esc work again.
    activateWindow();
    panel_->SaveFolderButton()->setFocus(Qt::OtherFocusReason);
    if (folderText) {
        panel_->SetSaveFolderText(*folderText);
        WriteSetting(services_.settingsStore, PathSaveSetting,
                     panel_->SaveFolderText().toStdString());
    }
}

// --- The window's own surface ---

void CaptureWindow::paintEvent(QPaintEvent*) {
    if (!firstPaintSeen_) {
        firstPaintSeen_ = true;
        // Once the window is on screen: the icon is only for the window manager's lists, and
        // with sounds on the sound system loads in the time before the first key, so that Enter
        // does not wait for it. Neither is worth delaying the first frame.
        QTimer::singleShot(0, this, [this] {
            SetProgramIcon();
            if (panel_->SoundsValue() == 1) {
                services_.cues.Prepare();
            }
        });
    }
    PaintWindowFace(*this, skin_);
}

void CaptureWindow::mousePressEvent(QMouseEvent* event) {
    drag_.Press(*this, *event);
}
void CaptureWindow::mouseMoveEvent(QMouseEvent* event) {
    drag_.Move(*this, *event);
}
void CaptureWindow::mouseReleaseEvent(QMouseEvent*) {
    drag_.Release();
}

void CaptureWindow::closeEvent(QCloseEvent* event) {
    // The system's close command.
    event->ignore();
    StoreNoteAndEnd();
}

bool CaptureWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !IsEscKey(static_cast<QKeyEvent*>(event))) {
        return QWidget::eventFilter(watched, event);
    }
    // Esc in the two option boxes, and in the window itself while it holds the focus; keys a
    // control passed up stay the control's.
    if (watched != this || QApplication::focusWidget() == this) {
        StoreNoteAndEnd();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
