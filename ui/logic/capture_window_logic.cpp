#include "ui/logic/capture_window_logic.h"

#include "ui/logic/window_layout.h"

namespace quorvel {

WindowEffects CaptureWindowLogic::Started() {
    folderCycle_.Reset();
    WindowEffects effects;
    ReadClipboard(effects);
    return effects;
}

void CaptureWindowLogic::Fold(float heightTwips, bool toNotePad, WindowEffects& effects) const {
    // The heights compare exactly: the window reads back the ones the program set.
    if (heightTwips == layout::FoldedHeight) {
        if (toNotePad) {
            effects.insert(effects.end(),
                           {WindowEffect::BuildNotePad, WindowEffect::Unfold,
                            WindowEffect::ShowNotePad, WindowEffect::LoadNoteIntoPad,
                            WindowEffect::FocusNotePad, WindowEffect::HidePanelHeading});
        } else {
            effects.insert(effects.end(),
                           {WindowEffect::BuildSettingsPanel, WindowEffect::Unfold,
                            WindowEffect::HideNotePad, WindowEffect::ShowPanelHeading});
        }
    } else if (heightTwips == layout::UnfoldedHeight) {
        // Either picture folds the window from either unfolded state; folding moves no focus.
        effects.push_back(WindowEffect::Fold);
    }
}

WindowEffects CaptureWindowLogic::SettingsButtonClicked(float heightTwips) {
    WindowEffects effects{WindowEffect::PlayClickCue};
    Fold(heightTwips, false, effects);
    return effects;
}

WindowEffects CaptureWindowLogic::NotePadButtonClicked(float heightTwips) {
    WindowEffects effects{WindowEffect::PlayClickCue};
    Fold(heightTwips, true, effects);
    return effects;
}

WindowEffects CaptureWindowLogic::FolderModeClicked(FolderMode boxValue) {
    WindowEffects effects{WindowEffect::PlayClickCue};
    if (grayingFolderBox_ && boxValue == FolderMode::FolderOnly) {
        // The Click that graying the box raises: the cycle has already moved on for it.
        grayingFolderBox_ = false;
        return effects;
    }
    folderCycle_.Click(boxValue, [&](FolderMode) {
        grayingFolderBox_ = true;
        effects.push_back(WindowEffect::GrayFolderModeBox);
    });
    return effects;
}

void CaptureWindowLogic::ReadClipboard(WindowEffects& effects) {
    captured_ = CapturedTextState::Pending;
    effects.push_back(WindowEffect::ReadClipboard);
}

WindowEffects CaptureWindowLogic::CapturedTextArrived(bool readable, bool empty,
                                                      bool readsWithoutFocus, bool activeNow) {
    captured_ = readable ? CapturedTextState::Ready : CapturedTextState::Unreadable;
    WindowEffects effects;
    if (lateText_ == LateText::Off) {
        // Where the clipboard is given only to a focused window, the start-up read may come
        // back unknown or empty: the first focus or clipboard change reads it once more.
        if ((!readable || empty) && !readsWithoutFocus) {
            ListenForLateText(activeNow, effects);
        } else {
            lateText_ = LateText::Done;
        }
    } else if (lateText_ == LateText::Reading) {
        // Read without the focus yet (a clipboard change), the text may still be refused, or
        // come back empty as Xwayland's bridge gives it. Read with the focus, it is final.
        if ((!readable || empty) && !everActive_ && !activeNow) {
            ListenForLateText(activeNow, effects);
        } else {
            lateText_ = LateText::Done;
        }
    }
    if (lateText_ == LateText::Done) {
        effects.push_back(WindowEffect::StopWatchingClipboard);
    }
    if (saveWaiting_ && captured_ != CapturedTextState::Pending) {
        saveWaiting_ = false;
        effects.push_back(WindowEffect::EndWaitCursor);
        SaveNow(effects);
    }
    return effects;
}

void CaptureWindowLogic::ListenForLateText(bool activeNow, WindowEffects& effects) {
    lateText_ = LateText::Listening;
    if (everActive_ || activeNow) {
        ReadLateText(activeNow, effects);
        return;
    }
    effects.push_back(WindowEffect::WatchClipboardChanges);
}

void CaptureWindowLogic::ReadLateText(bool activeNow, WindowEffects& effects) {
    lateText_ = LateText::Reading;
    if (everActive_ || activeNow) {
        // The answer read with the focus is final: later copies never change the snapshot.
        effects.push_back(WindowEffect::StopWatchingClipboard);
    }
    ReadClipboard(effects);
}

WindowEffects CaptureWindowLogic::WindowActivated() {
    everActive_ = true;
    WindowEffects effects;
    if (lateText_ == LateText::Listening) {
        ReadLateText(true, effects);
    }
    return effects;
}

WindowEffects CaptureWindowLogic::ClipboardChanged(bool activeNow) {
    WindowEffects effects;
    if (lateText_ == LateText::Listening) {
        ReadLateText(activeNow, effects);
    }
    return effects;
}

WindowEffects CaptureWindowLogic::SaveAsked() {
    WindowEffects effects{WindowEffect::PlaySaveCue};
    if (saveWaiting_) {
        return effects; // a save waits already, for the name taken then
    }
    const bool askAgain = captured_ == CapturedTextState::Unreadable;
    if (askAgain) {
        captured_ = CapturedTextState::Pending;
    }
    if (captured_ == CapturedTextState::Pending) {
        // The clipboard's owner is still sending: save the moment the text is here, with the name
        // given now, and show that the program waits meanwhile. The request is taken before the
        // read is asked for, as the answer may come at once.
        saveWaiting_ = true;
        nameLocked_ = true;
        effects.insert(effects.end(), {WindowEffect::TakeSaveRequest, WindowEffect::LockNameBox,
                                       WindowEffect::ShowWaitCursor});
        if (askAgain) {
            effects.push_back(WindowEffect::ReadClipboardAgain);
        }
        return effects;
    }
    SaveNow(effects);
    return effects;
}

void CaptureWindowLogic::SaveNow(WindowEffects& effects) {
    if (captured_ == CapturedTextState::Unreadable) {
        // An empty record for a text that could not be read would be a failure saved as success.
        effects.insert(effects.end(),
                       {WindowEffect::RefuseUnreadable, WindowEffect::AnnounceSaveFailure});
        UnlockNameBox(effects);
        return;
    }
    effects.push_back(WindowEffect::RunSave);
}

void CaptureWindowLogic::UnlockNameBox(WindowEffects& effects) {
    // The save that waited has ended without saving: the name box is the user's again.
    if (nameLocked_) {
        nameLocked_ = false;
        effects.push_back(WindowEffect::UnlockNameBox);
    }
}

WindowEffects CaptureWindowLogic::SaveFinished(bool saved) {
    if (!saved) {
        WindowEffects effects{WindowEffect::AnnounceSaveFailure};
        UnlockNameBox(effects);
        return effects;
    }
    // Note, wait, end. The note typed in this run survives the save too; it is stored inside
    // the pause the save spends idle anyway.
    WindowEffects effects;
    StoreNoteIfChanged(effects);
    effects.insert(effects.end(), {WindowEffect::WaitOutSavePause, WindowEffect::End});
    return effects;
}

WindowEffects CaptureWindowLogic::NoteEdited() {
    noteChanged_ = true;
    return {WindowEffect::StartNoteStoreWait};
}

WindowEffects CaptureWindowLogic::NoteStoreDue() {
    WindowEffects effects;
    StoreNoteIfChanged(effects);
    return effects;
}

WindowEffects CaptureWindowLogic::EndAsked() {
    WindowEffects effects;
    StoreNoteIfChanged(effects);
    effects.push_back(WindowEffect::End);
    return effects;
}

WindowEffects CaptureWindowLogic::ExitingNow() {
    WindowEffects effects;
    StoreNoteIfChanged(effects);
    return effects;
}

void CaptureWindowLogic::StoreNoteIfChanged(WindowEffects& effects) {
    // A note the run never touched keeps its stored text exactly.
    if (noteChanged_) {
        noteChanged_ = false;
        effects.push_back(WindowEffect::StoreNote);
    }
}

} // namespace quorvel
