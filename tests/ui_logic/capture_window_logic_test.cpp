/*
 * Feeds CaptureWindowLogic the events a window would send and compares the WindowEffects each call
 * returns with a table, so no window, clipboard or note file is needed. The logic only names
 * effects; where an effect causes a further event, as graying the folder box does, the test plays
 * the widget and sends that event itself. The late-text stories run several events through one
 * logic object, because each answer depends on what came before. The last test checks the layout
 * constants alone.
 */
#include "ui/logic/capture_window_logic.h"
#include "ui/logic/window_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {

// A failing table names the effects by their place in the enum.
void PrintTo(WindowEffect effect, std::ostream* os) {
    *os << "effect " << static_cast<int>(effect);
}

namespace {

using E = WindowEffect;
// The two heights at which the fold cases expect the window to unfold or fold. The table also
// passes heights 15 more and 1 less and expects nothing but the cue, so a value close to these
// does not count.
constexpr float Folded = layout::FoldedHeight;
constexpr float Unfolded = layout::UnfoldedHeight;

// --- Folding ---

struct FoldCase {
    // Becomes part of the gtest name, so it must be unique in its table and hold only letters,
    // digits and underscores. The same goes for the names in Story and NoteCase.
    std::string name;
    // True sends NotePadButtonClicked, false SettingsButtonClicked.
    bool notePadButton;
    float height;
    WindowEffects expected;
};

class FoldTest : public testing::TestWithParam<FoldCase> {};

// Each case starts with a fresh logic that was never told it is unfolded, yet must answer Fold
// when given the unfolded height. The decision therefore has to come from the height passed in,
// not from a remembered state.
TEST_P(FoldTest, AnswersTheHeightItReads) {
    CaptureWindowLogic logic;
    const FoldCase& c = GetParam();
    const WindowEffects effects = c.notePadButton ? logic.NotePadButtonClicked(c.height)
                                                  : logic.SettingsButtonClicked(c.height);
    EXPECT_EQ(effects, c.expected);
}

// From the folded height each button builds its own content before Unfold and then switches the
// other's off: settings hides the note pad and shows the panel heading, while the note pad is
// shown, loaded and focused and the heading hidden.
INSTANTIATE_TEST_SUITE_P(
    Heights, FoldTest,
    testing::Values(
        FoldCase{"SettingsFromFolded",
                 false,
                 Folded,
                 {E::PlayClickCue, E::BuildSettingsPanel, E::Unfold, E::HideNotePad,
                  E::ShowPanelHeading}},
        FoldCase{"NotePadFromFolded",
                 true,
                 Folded,
                 {E::PlayClickCue, E::BuildNotePad, E::Unfold, E::ShowNotePad, E::LoadNoteIntoPad,
                  E::FocusNotePad, E::HidePanelHeading}},
        // Either picture folds from either unfolded state, and changes nothing else.
        FoldCase{"SettingsFromUnfolded", false, Unfolded, {E::PlayClickCue, E::Fold}},
        FoldCase{"NotePadFromUnfolded", true, Unfolded, {E::PlayClickCue, E::Fold}},
        // A height the program did not set: only the cue.
        FoldCase{"SettingsFromTheDesignHeight", false, layout::DesignHeight, {E::PlayClickCue}},
        FoldCase{"NotePadFromAPixelMore", true, Folded + 15.0F, {E::PlayClickCue}},
        FoldCase{"SettingsFromATwipLess", false, Unfolded - 1.0F, {E::PlayClickCue}}),
    [](const testing::TestParamInfo<FoldCase>& param) { return param.param.name; });

// --- The folder-mode cycle ---

// The box as the widget has it: graying it raises its Click once more, nested.
struct FolderBox {
    CaptureWindowLogic logic;
    // Starts at the mode the step table ends each round with, so the first user click checks the
    // box.
    FolderMode value = FolderMode::PlainFile;
    // Counts every Changed call, the nested ones included, while cues counts the PlayClickCue
    // effects that came back. The two stay equal as long as each Click answers with exactly one
    // cue.
    int clicks = 0;
    int cues = 0;

    // The value is set before the logic is asked, so a nested call leaves its own value standing
    // when the outer one returns. The recursion ends only because the logic does not answer
    // FolderOnly with another GrayFolderModeBox.
    void Changed(FolderMode now) {
        value = now;
        ++clicks;
        for (const WindowEffect effect : logic.FolderModeClicked(now)) {
            if (effect == E::PlayClickCue) {
                ++cues;
            } else if (effect == E::GrayFolderModeBox) {
                Changed(FolderMode::FolderOnly);
            }
        }
    }
    // The user alone can only check or clear: PlainFile becomes OwnFolder, and both other modes
    // become PlainFile. FolderOnly is reached only through the logic's GrayFolderModeBox.
    void UserClick() {
        Changed(value == FolderMode::PlainFile ? FolderMode::OwnFolder : FolderMode::PlainFile);
    }
};

// Follows two full rounds of the cycle on one box. On the second click the user's change is
// OwnFolder to PlainFile (click 2), the logic asks for gray, and the nested change sets FolderOnly
// (click 3). The third click clears that to PlainFile (click 4), and the logic must accept it this
// time although it is the same value that led to gray before.
TEST(FolderModeTest, UserClicksGoCheckedGrayedUncheckedAndAround) {
    struct Step {
        FolderMode value;
        int clicks;
        int step;
    };
    // The clicks are running totals, not counts per step: a round adds 1, 2 and 1, so the second
    // round ends at 8.
    const std::vector<Step> steps = {
        {FolderMode::OwnFolder, 1, 1},  {FolderMode::FolderOnly, 3, 2},
        {FolderMode::PlainFile, 4, 0},  {FolderMode::OwnFolder, 5, 1},
        {FolderMode::FolderOnly, 7, 2}, {FolderMode::PlainFile, 8, 0},
    };
    FolderBox box;
    box.logic.Started();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        box.UserClick();
        EXPECT_EQ(box.value, steps[i].value) << "click " << i;
        // The step to grayed runs the Click twice, the user's clear and the nested gray, and
        // each Click plays its cue.
        EXPECT_EQ(box.clicks, steps[i].clicks) << "click " << i;
        EXPECT_EQ(box.cues, steps[i].clicks) << "click " << i;
        EXPECT_EQ(box.logic.FolderModeStep(), steps[i].step) << "click " << i;
    }
}

// --- The captured text, read late where only a focused window gets the clipboard ---

// One event and what it must cause.
struct Event {
    // Shown when the expectation fails, to tell which event of the story went wrong.
    std::string what;
    // Takes the logic as a parameter, because the table is built before the test creates the
    // object that all events of a story share.
    std::function<WindowEffects(CaptureWindowLogic&)> send;
    WindowEffects expected;
};

// The answer to a clipboard read. The flags are, in order: readable, empty, the reader works
// without the focus, the window is active now; the unreadable answers in the stories also pass
// empty as true. With a reader that needs the focus, an empty answer while inactive leads to
// WatchClipboardChanges, and the next activation stops the watch and reads again. With one that
// works without it, the same empty answer is final at once.
Event Arrives(std::string what, bool readable, bool empty, bool withoutFocus, bool active,
              WindowEffects expected) {
    // The lambda captures by value, since the flags are gone by the time the story runs.
    return {std::move(what),
            [=](CaptureWindowLogic& logic) {
                return logic.CapturedTextArrived(readable, empty, withoutFocus, active);
            },
            std::move(expected)};
}
// Expected to cause a new read only while an earlier answer was left open. Before any answer, or
// after a final one, the stories expect no effect.
Event Activated(WindowEffects expected) {
    return {"activated", [](CaptureWindowLogic& logic) { return logic.WindowActivated(); },
            std::move(expected)};
}
// Causes a read while the logic is watching and nothing once the text is settled. The stories send
// it with the argument false throughout.
Event ClipboardChanged(WindowEffects expected) {
    return {"clipboard changed",
            [](CaptureWindowLogic& logic) { return logic.ClipboardChanged(false); },
            std::move(expected)};
}
// What a failed save gives back depends on how it began: after one that waited for the text, the
// name box is unlocked as well, while after one that ran at once only the failure is announced.
Event Finished(bool saved, WindowEffects expected) {
    return {saved ? "saved" : "not saved",
            [saved](CaptureWindowLogic& logic) { return logic.SaveFinished(saved); },
            std::move(expected)};
}
// Has four outcomes in the stories. With the text known it runs at once, without locking the name
// box. With a read pending it takes the request, locks the box and shows the wait cursor. After an
// unreadable answer it does the same and also reads again. While another save waits it plays the
// cue and nothing more.
Event Save(WindowEffects expected) {
    return {"save asked", [](CaptureWindowLogic& logic) { return logic.SaveAsked(); },
            std::move(expected)};
}

// The events run in order on a single logic, so removing or moving one changes what the later ones
// should expect.
struct Story {
    std::string name;
    std::vector<Event> events;
};

class LateTextTest : public testing::TestWithParam<Story> {};

TEST_P(LateTextTest, EachEventCausesItsEffects) {
    CaptureWindowLogic logic;
    // Started() has already asked for the first read, so the first Arrives of a story answers this
    // one.
    EXPECT_EQ(logic.Started(), (WindowEffects{E::ReadClipboard}));
    for (const Event& event : GetParam().events) {
        // A mismatch does not stop the story. Later failures may only follow from the first, so
        // look at that one before the others.
        EXPECT_EQ(event.send(logic), event.expected) << event.what;
    }
}

// Readers and their answers: X11 and data-control read without the focus; Qt's clipboard under
// Wayland answers only a focused window.
INSTANTIATE_TEST_SUITE_P(
    Stories, LateTextTest,
    testing::Values(
        Story{"X11TextIsFinal",
              {Arrives("text", true, false, true, false, {E::StopWatchingClipboard}), Activated({}),
               ClipboardChanged({})}},
        Story{"X11EmptyIsFinal",
              {Arrives("empty", true, true, true, false, {E::StopWatchingClipboard})}},
        Story{"WaylandTextIsFinal",
              {Arrives("text", true, false, false, false, {E::StopWatchingClipboard})}},
        Story{"WaylandEmptyReadsAgainAtTheFirstFocus",
              {Arrives("empty", true, true, false, false, {E::WatchClipboardChanges}),
               Activated({E::StopWatchingClipboard, E::ReadClipboard}),
               Arrives("text", true, false, false, true, {E::StopWatchingClipboard}),
               Activated({})}},
        Story{"WaylandEmptyAfterTheFocusReadsAgainAtOnce",
              {Activated({}),
               Arrives("empty", true, true, false, true,
                       {E::StopWatchingClipboard, E::ReadClipboard}),
               Arrives("unreadable", false, true, false, true, {E::StopWatchingClipboard})}},
        Story{"AClipboardChangeBeforeTheFocusReadsAgainAndMayBeRefusedAgain",
              {Arrives("unreadable", false, true, false, false, {E::WatchClipboardChanges}),
               ClipboardChanged({E::ReadClipboard}),
               // Still refused without the focus: listen on, the watch stays.
               Arrives("unreadable", false, true, false, false, {E::WatchClipboardChanges}),
               Activated({E::StopWatchingClipboard, E::ReadClipboard}),
               Arrives("unreadable", false, true, false, true, {E::StopWatchingClipboard}),
               ClipboardChanged({})}},
        Story{"AClipboardChangeBeforeTheFocusGivesTheText",
              {Arrives("empty", true, true, false, false, {E::WatchClipboardChanges}),
               ClipboardChanged({E::ReadClipboard}),
               Arrives("text", true, false, false, false, {E::StopWatchingClipboard}),
               Activated({})}},
        // The save waits for the text, whenever it arrives, and runs once.
        Story{"ASaveWaitsForThePendingText",
              {Save({E::PlaySaveCue, E::TakeSaveRequest, E::LockNameBox, E::ShowWaitCursor}),
               // A second save while the first waits asks for nothing more.
               Save({E::PlaySaveCue}),
               Arrives("text", true, false, true, false,
                       {E::StopWatchingClipboard, E::EndWaitCursor, E::RunSave})}},
        Story{"ASaveWaitingForAnUnreadableTextRefusesIt",
              {Save({E::PlaySaveCue, E::TakeSaveRequest, E::LockNameBox, E::ShowWaitCursor}),
               Arrives("unreadable", false, true, true, false,
                       {E::StopWatchingClipboard, E::EndWaitCursor, E::RefuseUnreadable,
                        E::AnnounceSaveFailure, E::UnlockNameBox})}},
        Story{"AFailedWaitingSaveGivesTheNameBoxBack",
              {Save({E::PlaySaveCue, E::TakeSaveRequest, E::LockNameBox, E::ShowWaitCursor}),
               Arrives("text", true, false, true, false,
                       {E::StopWatchingClipboard, E::EndWaitCursor, E::RunSave}),
               Finished(false, {E::AnnounceSaveFailure, E::UnlockNameBox}),
               Save({E::PlaySaveCue, E::RunSave}), Finished(false, {E::AnnounceSaveFailure})}},
        Story{"ASaveWaitsThroughTheLateRead",
              {Arrives("empty", true, true, false, false, {E::WatchClipboardChanges}),
               Activated({E::StopWatchingClipboard, E::ReadClipboard}),
               Save({E::PlaySaveCue, E::TakeSaveRequest, E::LockNameBox, E::ShowWaitCursor}),
               Arrives("text", true, false, false, true,
                       {E::StopWatchingClipboard, E::EndWaitCursor, E::RunSave})}},
        Story{"AnEmptyTextIsSavedAsEmpty",
              {Arrives("empty", true, true, true, false, {E::StopWatchingClipboard}),
               Save({E::PlaySaveCue, E::RunSave})}},
        // The owner may only have been slow: each save asks once more (the request taken
        // first, as the answer may come at once), and refuses while the text stays unknown.
        Story{"AnUnreadableTextIsNeverSaved",
              {Arrives("unreadable", false, true, true, false, {E::StopWatchingClipboard}),
               Save({E::PlaySaveCue, E::TakeSaveRequest, E::LockNameBox, E::ShowWaitCursor,
                     E::ReadClipboardAgain}),
               Arrives("unreadable", false, true, true, false,
                       {E::StopWatchingClipboard, E::EndWaitCursor, E::RefuseUnreadable,
                        E::AnnounceSaveFailure, E::UnlockNameBox}),
               Save({E::PlaySaveCue, E::TakeSaveRequest, E::LockNameBox, E::ShowWaitCursor,
                     E::ReadClipboardAgain})}},
        Story{"ASaveAfterAnUnreadableTextSavesTheTextOfTheNextRead",
              {Arrives("unreadable", false, true, true, false, {E::StopWatchingClipboard}),
               Save({E::PlaySaveCue, E::TakeSaveRequest, E::LockNameBox, E::ShowWaitCursor,
                     E::ReadClipboardAgain}),
               Save({E::PlaySaveCue}),
               Arrives("text", true, false, true, false,
                       {E::StopWatchingClipboard, E::EndWaitCursor, E::RunSave})}},
        // An empty answer to a read without the focus may be Xwayland's bridge: listen on, or
        // the read after each clipboard change would never end. With the focus it is final.
        Story{"AnEmptyReadAfterAClipboardChangeBeforeTheFocusListensOn",
              {Arrives("empty", true, true, false, false, {E::WatchClipboardChanges}),
               ClipboardChanged({E::ReadClipboard}),
               Arrives("empty", true, true, false, false, {E::WatchClipboardChanges}),
               ClipboardChanged({E::ReadClipboard}),
               Arrives("empty", true, true, false, true, {E::StopWatchingClipboard}),
               ClipboardChanged({})}}),
    [](const testing::TestParamInfo<Story>& param) { return param.param.name; });

// --- The save's outcome and the note ---

struct NoteCase {
    std::string name;
    // True sends NoteEdited before the exit, which leaves a note waiting to be stored.
    bool edited;
    // The call under test. It need not end the program: a failed save and a store that falls due
    // are cases too.
    std::function<WindowEffects(CaptureWindowLogic&)> exit;
    WindowEffects expected;
};

class NoteStoreTest : public testing::TestWithParam<NoteCase> {};

TEST_P(NoteStoreTest, TheNoteIsStoredOnlyWhenItChanged) {
    CaptureWindowLogic logic;
    logic.Started();
    if (GetParam().edited) {
        // The edit itself stores nothing and only starts the wait; StoreNote has to come from one
        // of the later calls.
        EXPECT_EQ(logic.NoteEdited(), (WindowEffects{E::StartNoteStoreWait}));
    }
    EXPECT_EQ(GetParam().exit(logic), GetParam().expected);
}

// These wrappers give calls with different parameters the one signature that NoteCase::exit holds.
const auto Saved = [](CaptureWindowLogic& logic) {
    return logic.SaveFinished(true);
};
const auto NotSaved = [](CaptureWindowLogic& logic) {
    return logic.SaveFinished(false);
};
const auto EndAsked = [](CaptureWindowLogic& logic) {
    return logic.EndAsked();
};
const auto StoreDue = [](CaptureWindowLogic& logic) {
    return logic.NoteStoreDue();
};
// The process is already on its way out here, so its cases expect StoreNote at most and no End,
// unlike those of EndAsked.
const auto ExitingNow = [](CaptureWindowLogic& logic) {
    return logic.ExitingNow();
};

// Apart from NotSaved, each call appears with and without an edit, and the two rows differ only in
// StoreNote. Where the program also ends, StoreNote is listed ahead of the pause and of End, since
// nothing could be stored after them.
INSTANTIATE_TEST_SUITE_P(
    Exits, NoteStoreTest,
    testing::Values(
        NoteCase{"SavedWithAnEditedNote", true, Saved, {E::StoreNote, E::WaitOutSavePause, E::End}},
        NoteCase{"SavedWithTheNoteUntouched", false, Saved, {E::WaitOutSavePause, E::End}},
        // A failed save keeps the window, and the note waits for its own store.
        NoteCase{"NotSaved", true, NotSaved, {E::AnnounceSaveFailure}},
        NoteCase{"EndWithAnEditedNote", true, EndAsked, {E::StoreNote, E::End}},
        NoteCase{"EndWithTheNoteUntouched", false, EndAsked, {E::End}},
        NoteCase{"StoreDueAfterAnEdit", true, StoreDue, {E::StoreNote}},
        NoteCase{"StoreDueWithNothingNew", false, StoreDue, {}},
        // exit() from the display connection's end: the note typed just before is kept.
        NoteCase{"ExitWithAnEditedNote", true, ExitingNow, {E::StoreNote}},
        NoteCase{"ExitWithTheNoteUntouched", false, ExitingNow, {}}),
    [](const testing::TestParamInfo<NoteCase>& param) { return param.param.name; });

// Storing must clear the mark that an edit set, whichever call did the storing. The first edit is
// stored when the wait is over, so the end that follows yields End alone; the second edit sets the
// mark again, and the next end stores it. The instantiated cases run as Exits/NoteStoreTest, so a
// filter for NoteStoreTest.* picks only this test.
TEST(NoteStoreTest, ANoteStoredIsNotStoredAgainUntilItChanges) {
    CaptureWindowLogic logic;
    logic.NoteEdited();
    EXPECT_EQ(logic.NoteStoreDue(), (WindowEffects{E::StoreNote}));
    EXPECT_EQ(logic.EndAsked(), (WindowEffects{E::End}));
    logic.NoteEdited();
    EXPECT_EQ(logic.EndAsked(), (WindowEffects{E::StoreNote, E::End}));
}

// --- The layout table ---

TEST(WindowLayoutTest, TheStripLiesInTheFoldedWindowAndThePanelInTheUnfoldedFrame) {
    // The strip has to fit the folded height, as its controls are the ones in view before anything
    // unfolds.
    for (const layout::ControlPlace& place : layout::StripControls) {
        EXPECT_GE(place.box.left, 0) << place.name;
        EXPECT_LE(place.box.Right(), layout::WindowWidth) << place.name;
        EXPECT_LE(place.box.Bottom(), layout::FoldedHeight) << place.name;
    }
    // Panel controls are held to the frame on the left, top and right, but at the bottom to the
    // height of the unfolded window.
    const layout::TwipsBox frame = layout::UnfoldedFrame;
    for (const layout::ControlPlace& place : layout::PanelControls) {
        EXPECT_GE(place.box.left, frame.left) << place.name;
        EXPECT_GE(place.box.top, frame.top) << place.name;
        EXPECT_LE(place.box.Right(), frame.Right()) << place.name;
        EXPECT_LE(place.box.Bottom(), layout::UnfoldedHeight) << place.name;
    }
    // The note pad is a constant of its own and is checked only for not reaching below the
    // unfolded window.
    EXPECT_LE(layout::NotePad.box.Bottom(), layout::UnfoldedHeight);
}

} // namespace
} // namespace quorvel
