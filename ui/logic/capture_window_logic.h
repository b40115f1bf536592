#pragma once

#include "core/capture_snapshot.h"
#include "core/folder_mode.h"

#include <vector>

namespace quorvel {

// One thing the capture window's widgets do in answer to an event. The logic decides; the
// widgets carry the effects out in the order given.
enum class WindowEffect {
    PlayClickCue, // cue "101", when the sounds box is checked
    PlaySaveCue,  // cue "102", likewise
    // Folding.
    BuildSettingsPanel,
    BuildNotePad,
    Fold,   // the folded height
    Unfold, // the unfolded height
    ShowNotePad,
    HideNotePad, // the window takes the focus first when the pad holds it
    LoadNoteIntoPad,
    FocusNotePad,
    ShowPanelHeading,
    HidePanelHeading,
    // The folder-mode box: its grayed state is set by the program, never by a click.
    GrayFolderModeBox,
    // The captured text.
    ReadClipboard, // asks for the captured text (again); its answer is CapturedTextArrived
    // Asks once more after an unreadable answer, at a save: the owner may only have been slow.
    // Nothing on the clipboard by then says nothing of the text that could not be read, so an
    // empty answer arrives as unreadable.
    ReadClipboardAgain,
    WatchClipboardChanges, // a clipboard change before the first focus is ClipboardChanged
    StopWatchingClipboard,
    // The save.
    TakeSaveRequest, // the folder, name and options as they are now, for the save that waits
    LockNameBox,     // the waiting save's name stays in sight: the box takes no input
    UnlockNameBox,
    ShowWaitCursor,
    EndWaitCursor,
    RunSave, // the file steps, with the request taken (or the one of now); outcome: SaveFinished
    RefuseUnreadable, // a text that could not be read is never saved as empty: beep, drop request
    AnnounceSaveFailure,
    // The note and the end.
    StoreNote,          // writes the note; only asked for when it changed since it was written
    StartNoteStoreWait, // the note is stored a while after its last change (NoteStoreDue)
    WaitOutSavePause,   // the rest of the pause after a save, so its cue is heard
    End,
};

using WindowEffects = std::vector<WindowEffect>;

// The capture window's behaviour without its widgets: the fold states, the folder-mode cycle,
// the late reads of the captured text where the clipboard is given only to a focused window,
// when a save may run and what its outcome does, and when the note is stored. Each event
// returns the effects it causes; nothing here knows a toolkit.
class CaptureWindowLogic {
public:
    // Start-up: the folder-mode counter starts at 0, and the captured text is asked for.
    WindowEffects Started();

    // The two fold pictures, with the window's height as it reads now (another height than
    // the two the program sets changes nothing but the cue).
    WindowEffects SettingsButtonClicked(float heightTwips);
    WindowEffects NotePadButtonClicked(float heightTwips);

    // The folder-mode box's Click, with its value after the change.
    WindowEffects FolderModeClicked(FolderMode boxValue);
    int FolderModeStep() const { return folderCycle_.Step(); }

    // The clipboard's answer. readsWithoutFocus: the clipboard answers a window without the
    // focus (X11 and the data-control readers); activeNow: the window holds the focus.
    WindowEffects CapturedTextArrived(bool readable, bool empty, bool readsWithoutFocus,
                                      bool activeNow);
    WindowEffects WindowActivated();
    WindowEffects ClipboardChanged(bool activeNow);
    CapturedTextState CapturedState() const { return captured_; }

    // Enter in the name box or the save picture.
    WindowEffects SaveAsked();
    WindowEffects SaveFinished(bool saved);
    // A save waits for the captured text, with the request taken when it was asked for.
    bool SaveWaiting() const { return saveWaiting_; }

    // The note pad's text changed by the user (not by loading the stored note).
    WindowEffects NoteEdited();
    WindowEffects NoteStoreDue();
    // The close picture, Esc, the system's close command and the ending signals.
    WindowEffects EndAsked();
    // The process ends through exit() (the display connection went away): no event runs after.
    WindowEffects ExitingNow();

private:
    enum class LateText { Off, Listening, Reading, Done };

    void Fold(float heightTwips, bool toNotePad, WindowEffects& effects) const;
    void ListenForLateText(bool activeNow, WindowEffects& effects);
    void ReadLateText(bool activeNow, WindowEffects& effects);
    void ReadClipboard(WindowEffects& effects);
    void SaveNow(WindowEffects& effects);
    void UnlockNameBox(WindowEffects& effects);
    void StoreNoteIfChanged(WindowEffects& effects);

    FolderModeCycle folderCycle_;
    bool grayingFolderBox_ = false;
    CapturedTextState captured_ = CapturedTextState::Pending;
    LateText lateText_ = LateText::Off;
    bool everActive_ = false;
    bool saveWaiting_ = false;
    bool nameLocked_ = false;
    bool noteChanged_ = false;
};

} // namespace quorvel
