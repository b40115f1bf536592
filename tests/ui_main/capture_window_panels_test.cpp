/*
 * Drives the window's two folding panels and the controls in them, and checks the height, the
 * stored settings and the cues played. Settings changed here are read back at once, without an
 * exit in between, so a control must store its value as soon as it changes. The note is the
 * exception: the close tests look for it after the window has ended. Cue counts add up over a
 * test, so the click that opens a panel is part of the expected list.
 */
#include "tests/ui_main/capture_window_fixture.h"
#include "ui/effects/window_effects.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace quorvel::test {
namespace {

struct FoldStep {
    const char* picture;
    float height;
    bool noteShown;
    bool focusInNote;
};

// The steps run in order on one window, each starting from the state the last one left. Either
// picture folds an open panel, whichever picture opened it; from the folded state each picture
// opens its own panel.
TEST_F(CaptureWindowTest, TheTwoPicturesFoldAndUnfoldFromEitherState) {
    Start();
    const std::vector<FoldStep> steps = {
        {"settingsButton", 3430.0F, false, false}, // settings panel
        {"notePadButton", 1320.0F, false, false},  // the chevron folds the settings panel
        {"notePadButton", 3430.0F, true, true},    // note pad, focus in it
        {"settingsButton", 1320.0F, true, true},   // folding moves no focus
        {"settingsButton", 3430.0F, false, false}, // settings panel again, the note hidden
    };
    for (const FoldStep& step : steps) {
        Click(step.picture);
        EXPECT_EQ(form_->HeightTwips(), step.height) << step.picture;
        // Heights in twips at 15 to the pixel: 1320 / 15 is 88, and 3430 / 15 is 228.67, rounded
        // to 229.
        EXPECT_EQ(form_->height(), step.height == 1320.0F ? 88 : 229);
        // Folding only shortens the window, so the panel opened last still counts as visible to
        // the form while folded. In the fourth step the note is therefore still shown at 1320.
        EXPECT_EQ(NotePadBox()->isVisibleTo(form_.get()), step.noteShown) << step.picture;
        EXPECT_EQ(Find<QLabel>("panelHeading")->isVisibleTo(form_.get()), !step.noteShown);
        // Focus is checked only where it must be in the note; a false value makes no claim about
        // where it is.
        if (step.focusInNote) {
            EXPECT_TRUE(NotePadBox()->hasFocus()) << step.picture;
        }
    }
}

TEST_F(CaptureWindowTest, ANoteTypedWhileFoldedGoesIntoTheNote) {
    Start();
    Click("notePadButton");
    Click("notePadButton");
    // The second click folded the window again, but the pad still takes keys.
    QTest::keyClicks(NotePadBox(), QStringLiteral("hidden"));
    EXPECT_EQ(NotePadBox()->toPlainText(), QStringLiteral("hidden"));
}

TEST_F(CaptureWindowTest, AnyOtherHeightMakesTheTogglesDoNothingButTheirCue) {
    Start({{"Sounds", "1"}});
    // 150 is neither the folded 88 nor the unfolded 229, so neither picture has a state to toggle
    // from. Both still play their cue.
    form_->setFixedHeight(150);
    Click("settingsButton");
    Click("notePadButton");
    EXPECT_EQ(form_->height(), 150);
    EXPECT_EQ(cues_.played, (std::vector<std::string>{"101", "101"}));
}

TEST_F(CaptureWindowTest, TheClosePictureStoresTheNoteSilently) {
    Start({{"Sounds", "1"}});
    // The text is set without opening the pad first, and it must be stored all the same.
    NotePadBox()->setPlainText(QStringLiteral("note"));
    Click("closeButton");
    EXPECT_EQ(process_.ends, 1);
    EXPECT_EQ(Stored("Note"), "note");
    // Sounds are on, so the silence belongs to this picture and not to the setting.
    EXPECT_TRUE(cues_.played.empty());
}

TEST_F(CaptureWindowTest, TheSystemsCloseCommandStoresTheNote) {
    Start();
    NotePadBox()->setPlainText(QStringLiteral("n"));
    form_->close();
    EXPECT_EQ(process_.ends, 1);
    EXPECT_EQ(Stored("Note"), "n");
}

TEST_F(CaptureWindowTest, TheScrollBarSetsTheOpacityAndStoresIt) {
    Start();
    Click("settingsButton");
    QScrollBar* bar = TransparencyBar();
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Stored("Transp"), "32");
    // One step of opacity is 1/255, about 0.0039, so a tolerance of 0.002 still tells 32 from 33.
    EXPECT_NEAR(form_->windowOpacity(), 32 / 255.0, 0.002);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); // one arrow click to the left
    EXPECT_EQ(Stored("Transp"), "33");
    // A track click moves by ten: 33 becomes 43.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd); // one track click
    EXPECT_EQ(Stored("Transp"), "43");
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Stored("Transp"), "255");
    EXPECT_TRUE(IsLayered(form_.get())); // opaque, but layered for the rest of the run
}

TEST_F(CaptureWindowTest, DraggingTheThumbAppliesOnceOnRelease) {
    Start({{"Sounds", "1"}});
    Click("settingsButton");
    QScrollBar* bar = TransparencyBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(200);
    bar->setSliderPosition(100);
    // While the thumb is held down neither position is stored. Only the last one, 100, is applied
    // on release, with a single cue 102 after the settings picture's 101.
    EXPECT_EQ(Stored("Transp"), "");
    bar->setSliderDown(false);
    EXPECT_EQ(Stored("Transp"), "100");
    EXPECT_EQ(cues_.played, (std::vector<std::string>{"101", "102"}));
}

TEST_F(CaptureWindowTest, TheFolderOptionCyclesThroughItsThreeStatesWithTwoCuesForGrayed) {
    Start({{"Sounds", "1"}});
    QCheckBox* box = Check("folderModeBox");
    // The numbers are running totals: checking plays one cue, graying two more (3), unchecking one
    // (4), and the fourth click starts the cycle again (5).
    const std::vector<std::pair<Qt::CheckState, size_t>> expected = {
        {Qt::Checked, 1}, {Qt::PartiallyChecked, 3}, {Qt::Unchecked, 4}, {Qt::Checked, 5}};
    for (const auto& [state, cues] : expected) {
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(box->checkState(), state);
        EXPECT_EQ(cues_.played.size(), cues);
    }
}

TEST_F(CaptureWindowTest, TheSoundsBoxPlaysOnlyWhenTheUserChecksIt) {
    Start({{"Sounds", "1"}});
    // Loading a stored 1 checks the box without a click, and that must not play the cue.
    EXPECT_TRUE(cues_.played.empty());
    Click("settingsButton");
    QCheckBox* sounds = Check("soundsBox");
    QTest::mouseClick(sounds, Qt::LeftButton); // off: silent
    EXPECT_EQ(Stored("Sounds"), "0");
    EXPECT_EQ(cues_.played.size(), 1u) << "the settings picture's own cue only";
    QTest::mouseClick(sounds, Qt::LeftButton); // on again: the cue
    EXPECT_EQ(Stored("Sounds"), "1");
    EXPECT_EQ(cues_.played, (std::vector<std::string>{"101", "101"}));
}

TEST_F(CaptureWindowTest, AGrayedSoundsBoxKeepsEveryCueSilent) {
    Start({{"Sounds", "2"}});
    Click("settingsButton");
    Click("clearNameButton");
    // Three clicks that could each play a cue; with a stored 2 none of them does.
    QTest::mouseClick(Check("sourceOption"), Qt::LeftButton);
    EXPECT_TRUE(cues_.played.empty());
}

TEST_F(CaptureWindowTest, ChoosingAFolderSetsTheBoxAndStoresItCancelChangesNothing) {
    Start({{"PathSave", "/old/"}});
    Click("settingsButton");
    // An empty answer is how the dialog reports a cancel, so the box and the stored folder must
    // keep "/old/".
    folderDialog_.answer.clear();
    QTest::mouseClick(Find<QWidget>("saveFolderButton"), Qt::LeftButton);
    EXPECT_EQ(folderDialog_.calls, 1);
    EXPECT_EQ(folderDialog_.lastOwner, form_.get());
    // The dialog gets no starting folder, even though one is stored.
    EXPECT_TRUE(folderDialog_.lastInitialFolder.isEmpty());
    EXPECT_EQ(SaveFolderBox()->text(), QStringLiteral("/old/"));
    EXPECT_EQ(Stored("PathSave"), "/old/");

    folderDialog_.answer = QStringLiteral("/new/folder");
    QTest::mouseClick(Find<QWidget>("saveFolderButton"), Qt::LeftButton);
    // A separator is added to the chosen folder before it is shown and stored.
    EXPECT_EQ(SaveFolderBox()->text(), QStringLiteral("/new/folder/"));
    EXPECT_EQ(Stored("PathSave"), "/new/folder/");

    folderDialog_.answer = QStringLiteral("/"); // the root ends in two separators
    QTest::mouseClick(Find<QWidget>("saveFolderButton"), Qt::LeftButton);
    EXPECT_EQ(Stored("PathSave"), "//");
}

} // namespace
} // namespace quorvel::test
