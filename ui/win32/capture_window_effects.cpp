// The capture window carrying out the effects its logic answers with, in the order given.
#include "core/save_capture.h"
#include "platform/win32/utf16.h"
#include "platform/win32/win32_log.h"
#include "settings/setting_declarations.h"
#include "ui/logic/save_failure_words.h"
#include "ui/win32/capture_window.h"
#include "ui/win32/edit_filters.h"
#include "ui/win32/save_failure_reason.h"

#include <algorithm>
#include <string>
#include <utility>

namespace quorvel::win32 {
namespace {

constexpr UINT_PTR NoteStoreTimer = 1;
constexpr UINT NoteStoreMilliseconds = 1000;

// The pad holds CR LF line breaks, the note "\n" ones.
std::string NoteFromPad(std::string text) {
    std::string note;
    note.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        note += text[i];
    }
    return note;
}

std::string PadFromNote(const std::string& note) {
    std::string text;
    text.reserve(note.size() + note.size() / 16);
    for (std::size_t i = 0; i < note.size(); ++i) {
        if (note[i] == '\n' && (i == 0 || note[i - 1] != '\r')) {
            text += '\r';
        }
        text += note[i];
    }
    return text;
}

} // namespace

void CaptureWindow::Apply(const WindowEffects& effects) {
    for (const WindowEffect effect : effects) {
        if (ended_) {
            return;
        }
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
    case WindowEffect::BuildNotePad:
        ShowPanel();
        break;
    case WindowEffect::Fold:
        SetHeightTwips(layout::FoldedHeight);
        break;
    case WindowEffect::Unfold:
        SetHeightTwips(layout::UnfoldedHeight);
        break;
    case WindowEffect::ShowNotePad:
        ::ShowWindow(ControlWindow(Control::NotePad), SW_SHOW);
        break;
    case WindowEffect::HideNotePad:
        HideNotePad();
        break;
    case WindowEffect::LoadNoteIntoPad:
        LoadNoteIntoPad();
        break;
    case WindowEffect::FocusNotePad:
        ::SetFocus(ControlWindow(Control::NotePad));
        break;
    case WindowEffect::ShowPanelHeading:
        ::ShowWindow(ControlWindow(Control::PanelHeading), SW_SHOW);
        break;
    case WindowEffect::HidePanelHeading:
        ::ShowWindow(ControlWindow(Control::PanelHeading), SW_HIDE);
        break;
    case WindowEffect::GrayFolderModeBox:
        // The program's change raises the box's Click too, nested, as a click's does.
        SetCheckValue(Control::FolderModeBox, static_cast<int>(FolderMode::FolderOnly));
        FolderModeClicked();
        break;
    case WindowEffect::ReadClipboard:
        ReadClipboard();
        break;
    case WindowEffect::ReadClipboardAgain:
        ReadClipboard(true);
        break;
    case WindowEffect::WatchClipboardChanges:
        ::AddClipboardFormatListener(window_);
        break;
    case WindowEffect::StopWatchingClipboard:
        ::RemoveClipboardFormatListener(window_);
        break;
    case WindowEffect::TakeSaveRequest:
        pendingSave_ = RequestNow();
        break;
    case WindowEffect::LockNameBox:
        ::SendMessageW(ControlWindow(Control::NameBox), EM_SETREADONLY, TRUE, 0);
        break;
    case WindowEffect::UnlockNameBox:
        ::SendMessageW(ControlWindow(Control::NameBox), EM_SETREADONLY, FALSE, 0);
        break;
    case WindowEffect::ShowWaitCursor:
        waitCursor_ = true;
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        break;
    case WindowEffect::EndWaitCursor:
        waitCursor_ = false;
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        break;
    case WindowEffect::RunSave:
        RunSave();
        break;
    case WindowEffect::RefuseUnreadable:
        Log("quorvel.save", "nothing saved: the clipboard's text could not be read");
        pendingSave_.reset();
        services_.beeper.Beep();
        failureWords_ = std::string(UnreadableTextSentence());
        break;
    case WindowEffect::AnnounceSaveFailure:
        AnnounceSaveFailure();
        break;
    case WindowEffect::StoreNote:
        StoreNote();
        break;
    case WindowEffect::StartNoteStoreWait:
        ::SetTimer(window_, NoteStoreTimer, NoteStoreMilliseconds, nullptr);
        break;
    case WindowEffect::WaitOutSavePause: {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - saveEndStart_);
        services_.process.Wait(std::max(SaveEndWait - spent, std::chrono::milliseconds(0)));
        break;
    }
    case WindowEffect::End:
        ended_ = true;
        services_.process.EndNow();
        break;
    }
}

void CaptureWindow::HideNotePad() {
    HWND pad = ControlWindow(Control::NotePad);
    if (::GetFocus() == pad) {
        // Hiding the focused pad would leave the focus nowhere: the window keeps it, so nothing
        // typed lands in a box unseen.
        ::SetFocus(window_);
    }
    ::ShowWindow(pad, SW_HIDE);
}

void CaptureWindow::LoadNoteIntoPad() {
    if (noteInPad_) {
        return;
    }
    loadingNote_ = true;
    SetText(ControlWindow(Control::NotePad), PadFromNote(noteAsRead_));
    loadingNote_ = false;
    noteInPad_ = true;
    noteAsRead_.clear();
}

void CaptureWindow::StoreNote() {
    ::KillTimer(window_, NoteStoreTimer);
    const std::string note =
        noteInPad_ ? NoteFromPad(TextOf(ControlWindow(Control::NotePad))) : noteAsRead_;
    WriteSetting(services_.settingsStore, NoteSetting, note);
    Log("quorvel.save", "note stored: " + std::to_string(note.size()) + " bytes");
}

SaveRequest CaptureWindow::RequestNow() {
    SaveRequest request;
    request.folder = SaveFolderText();
    request.name = TextOf(ControlWindow(Control::NameBox));
    request.mode = static_cast<FolderMode>(CheckValue(Control::FolderModeBox));
    request.withSource = CheckValue(Control::SourceOption) == 1;
    return request;
}

void CaptureWindow::RunSave() {
    // The request taken when a save began to wait, or the one of now.
    SaveRequest request = std::exchange(pendingSave_, std::nullopt).value_or(RequestNow());
    request.capturedText = snapshot_.CapturedText;
    request.sourceText = snapshot_.SourceText;
    if (LogEnabled("quorvel.save")) {
        Log("quorvel.save", "save asked: folder \"" + ShownPath(request.folder) + "\", name \"" +
                                ShownPath(request.name) + "\", " +
                                std::to_string(request.capturedText.size()) + " bytes");
    }
    const SaveResult result = quorvel::SaveCapture(request, services_.files, services_.beeper);
    if (result.Saved()) {
        Log("quorvel.save", "saved to \"" + ShownPath(result.path) + "\"");
        if (start_.saved) {
            start_.saved(result.path);
        }
    } else {
        const std::string reason = SaveFailureReason(result.status.error);
        failureWords_ = SaveFailureSentence(result, request.mode, reason);
        Log("quorvel.save", "the text was not saved: " + ShownPath(result.path) + ": " + reason,
            LogLevel::Warning);
    }
    saveEndStart_ = std::chrono::steady_clock::now();
    Apply(logic_.SaveFinished(result.Saved()));
}

void CaptureWindow::AnnounceSaveFailure() {
    // The beep says only that the save failed, and only to those who hear it: the cause is
    // shown in words below the name box, announced to screen readers as an alert.
    if (!balloon_) {
        balloon_ = std::make_unique<FailureBalloon>(window_);
    }
    balloon_->ShowBelow(ControlWindow(Control::NameBox), WideFromUtf8(failureWords_), font_.get());
}

} // namespace quorvel::win32
