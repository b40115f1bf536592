// The capture window carrying out the effects its logic answers with, in the order given.
#include "core/save_capture.h"
#include "platform/qt/log_category.h"
#include "ui/effects/twips.h"
#include "ui/main/capture_window.h"
#include "ui/main/check_value.h"
#include "ui/main/failure_balloon.h"
#include "ui/main/name_box.h"
#include "ui/main/note_pad.h"
#include "ui/main/note_panel.h"
#include "ui/main/save_failure_words.h"
#include "ui/main/save_log.h"
#include "ui/main/settings_panel.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <utility>

namespace quorvel {

void CaptureWindow::Apply(const WindowEffects& effects) {
    for (const WindowEffect effect : effects) {
        Apply(effect);
    }
}

void CaptureWindow::Apply(WindowEffect effect) {
    switch (effect) {
    case WindowEffect::PlayClickCue:
        PlaySoundCue("101");
        break;
    case WindowEffect::PlaySaveCue:
        PlaySoundCue("102");
        break;
    case WindowEffect::BuildSettingsPanel:
        EnsurePanel();
        break;
    case WindowEffect::BuildNotePad:
        EnsureNotePad();
        break;
    case WindowEffect::Fold:
        SetHeightTwips(layout::FoldedHeight);
        break;
    case WindowEffect::Unfold:
        SetHeightTwips(layout::UnfoldedHeight);
        break;
    case WindowEffect::ShowNotePad:
        notes_->Pad()->show();
        break;
    case WindowEffect::HideNotePad:
        HideNotePad();
        break;
    // Loaded once the pad has its size: a text put in before is laid out twice.
    case WindowEffect::LoadNoteIntoPad:
        notes_->LoadIntoPad();
        break;
    case WindowEffect::FocusNotePad:
        notes_->Pad()->setFocus(Qt::OtherFocusReason);
        break;
    case WindowEffect::ShowPanelHeading:
        panel_->SetHeadingShown(true);
        break;
    case WindowEffect::HidePanelHeading:
        panel_->SetHeadingShown(false);
        break;
    case WindowEffect::GrayFolderModeBox:
        folderModeBox_->setValue(static_cast<int>(FolderMode::FolderOnly));
        break;
    case WindowEffect::ReadClipboard:
        ReadClipboard();
        break;
    case WindowEffect::ReadClipboardAgain:
        ReadClipboard(true);
        break;
    case WindowEffect::WatchClipboardChanges:
        if (QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard != nullptr && !clipboardWatch_) {
            clipboardWatch_ = connect(clipboard, &QClipboard::dataChanged, this,
                                      [this] { Apply(logic_.ClipboardChanged(isActiveWindow())); });
        }
        break;
    case WindowEffect::StopWatchingClipboard:
        disconnect(std::exchange(clipboardWatch_, {}));
        break;
    case WindowEffect::TakeSaveRequest:
        pendingSave_ = RequestNow();
        break;
    case WindowEffect::LockNameBox:
        nameBox_->setReadOnly(true);
        break;
    case WindowEffect::UnlockNameBox:
        nameBox_->setReadOnly(false);
        break;
    case WindowEffect::ShowWaitCursor:
        saveWaitCursor_.emplace();
        break;
    case WindowEffect::EndWaitCursor:
        saveWaitCursor_.reset();
        break;
    case WindowEffect::RunSave:
        RunSave();
        break;
    case WindowEffect::RefuseUnreadable:
        qCDebug(saveLog) << "nothing saved: the clipboard's text could not be read";
        pendingSave_.reset();
        services_.beeper.Beep();
        failureWords_ = UnreadableTextWords();
        break;
    case WindowEffect::AnnounceSaveFailure:
        AnnounceSaveFailure();
        break;
    case WindowEffect::StoreNote:
        notes_->Store();
        break;
    case WindowEffect::StartNoteStoreWait:
        notes_->StartStoreWait();
        break;
    case WindowEffect::WaitOutSavePause: {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - saveEndStart_);
        const auto wait = std::max(SaveEndWait - spent, std::chrono::milliseconds(0));
        qCDebug(saveLog) << "note stored in" << spent.count() << "ms; the run ends in"
                         << wait.count() << "ms";
        services_.process.Wait(wait);
        break;
    }
    case WindowEffect::End:
        services_.process.EndNow();
        break;
    }
}

void CaptureWindow::HideNotePad() {
    if (!notes_->Built()) {
        return;
    }
    if (notes_->Pad()->hasFocus()) {
        // Hiding the focused note pad would hand the focus on to the name box with its text
        // selected; the window keeps it instead, so nothing typed lands in a box unseen.
        setFocus(Qt::OtherFocusReason);
    }
    notes_->Pad()->hide();
}

SaveRequest CaptureWindow::RequestNow() const {
    SaveRequest request;
    request.folder = panel_->SaveFolderText().toStdString();
    request.name = nameBox_->text().toStdString();
    request.mode = static_cast<FolderMode>(folderModeBox_->value());
    request.withSource = CheckValue(sourceOption_->checkState()) == 1;
    return request;
}

void CaptureWindow::RunSave() {
    // The request taken when a save began to wait, or the one of now.
    SaveRequest request = std::exchange(pendingSave_, std::nullopt).value_or(RequestNow());
    request.capturedText = snapshot_.CapturedText;
    request.sourceText = snapshot_.SourceText;
    LogSaveRequest(request);
    const SaveResult result = quorvel::SaveCapture(request, services_.files, services_.beeper);
    LogSaveResult(result);
    if (result.Saved()) {
        emit saved(QString::fromStdString(result.path));
    } else {
        failureWords_ = SaveFailureWords(result, request.mode);
    }
    saveEndStart_ = std::chrono::steady_clock::now();
    Apply(logic_.SaveFinished(result.Saved()));
}

void CaptureWindow::AnnounceSaveFailure() {
    // The beep says only that the save failed, and only to those who hear it: the cause is
    // shown in words below the name box, and screen readers are told it as an alert from the
    // window too.
    setAccessibleDescription(failureWords_);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    ShowBalloon(nameBox_, failureWords_);
}

void CaptureWindow::ShowBalloon(QWidget* anchor, const QString& words) {
    if (balloon_ == nullptr) {
        balloon_ = new FailureBalloon(this);
    }
    balloon_->ShowBelow(anchor, words);
}

} // namespace quorvel
