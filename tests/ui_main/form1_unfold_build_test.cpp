// The settings panel and the note pad are built on their first unfold: until then the window
// holds what start-up gave them, and building them changes nothing that shows or is stored.
#include "tests/ui_main/form1_fixture.h"
#include "ui/main/window_effects.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <filesystem>

namespace quorvel::test {
namespace {

// Object names of the controls that are created together when the settings panel first unfolds.
// The note pad, Text8, is left out because it is built on its own.
constexpr const char* PanelControls[] = {"Label1",   "Label2", "Text7",  "Label3",
                                         "HScroll1", "Check4", "Check3", "Image1",
                                         "Check5",   "Label4", "Text6",  "Command1"};

// Searches the whole tree of child widgets by object name, so a control nested inside a panel is
// found too. It asks only whether the control exists; a control that is folded away still counts
// as built.
bool Built(const Form1& form, const char* name) {
    return form.findChild<QWidget*>(QLatin1String(name)) != nullptr;
}

TEST_F(Form1Test, ThePanelAndThePadAreBuiltOnlyOnTheirFirstUnfold) {
    // Values are stored for both the panel and the pad, so start-up has to apply or hold them
    // without creating the controls that will show them.
    Start({{"Prefix", "Web "}, {"Transp", "128"}, {"Sounds", "1"}, {"Note", "kept"}});
    for (const char* name : PanelControls) {
        EXPECT_FALSE(Built(*form_, name)) << name;
    }
    EXPECT_FALSE(Built(*form_, "Text8"));

    Click("Image8"); // the note pad alone
    EXPECT_TRUE(Built(*form_, "Text8"));
    // Opening the pad must not build the panel with it; the two are independent.
    EXPECT_FALSE(Built(*form_, "Text7"));
    Click("Image8");
    Click("Image3"); // now the panel
    for (const char* name : PanelControls) {
        EXPECT_TRUE(Built(*form_, name)) << name;
    }
    // Built once: the same controls after folding and unfolding again.
    QWidget* const prefixBox = form_->findChild<QWidget*>(QStringLiteral("Text7"));
    // The first click folds the panel and the second unfolds it again.
    Click("Image3");
    Click("Image3");
    // The count catches a second set of controls, and the pointer check after it catches a set
    // that was thrown away and made anew.
    EXPECT_EQ(form_->findChildren<QLineEdit*>(QStringLiteral("Text7")).size(), 1);
    EXPECT_EQ(form_->findChild<QWidget*>(QStringLiteral("Text7")), prefixBox);
}

// Stored settings with what the panel must show when it is first built from them. The label names
// the test case.
struct HeldCase {
    const char* label;
    std::map<std::string, std::string> stored;
    const char* prefix;
    int alpha;
    bool layered;
    Qt::CheckState sounds;
    std::vector<std::string> cues; // the settings picture's own cue, while sounds are on
    friend void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.label; }
};

class Form1HeldValueTest : public Form1Test, public testing::WithParamInterface<HeldCase> {};

TEST_P(Form1HeldValueTest, AValueSetAtStartShowsOnTheFirstUnfoldAndNothingIsWritten) {
    const HeldCase& c = GetParam();
    Start(c.stored);
    // Taken after Start and not from the case's own values, as start-up may already have corrected
    // the store: a "7" for Transp is 32 by now. From here on the bytes must stay the same.
    const std::string storedAtStart = SettingsFileBytes();
    // Asked of the window itself, because the bar does not exist yet.
    EXPECT_EQ(form_->TransparencyAlpha(), c.alpha);
    EXPECT_EQ(IsLayered(form_.get()), c.layered);

    Click("Image3");
    ASSERT_TRUE(Built(*form_, "Text7"));
    EXPECT_EQ(Text7()->text().toStdString(), c.prefix);
    EXPECT_EQ(HScroll1()->value(), c.alpha);
    EXPECT_EQ(Check("Check4")->checkState(), c.sounds);
    // Without a stored PathSave the box must show the fixture's save folder.
    const auto folder = c.stored.find("PathSave");
    EXPECT_EQ(Text6()->text().toStdString(),
              folder == c.stored.end() ? SaveFolder() : folder->second);
    // With "1" stored, the click on the picture plays 101 and nothing else, so ticking the sounds
    // box while building the panel must add no cue. The grayed state plays none.
    EXPECT_EQ(cues_.played, c.cues);
    EXPECT_EQ(SettingsFileBytes(), storedAtStart) << "the unfold writes nothing";
    // Giving the new bar its value must not alter the window's layering.
    EXPECT_EQ(IsLayered(form_.get()), c.layered);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, Form1HeldValueTest,
    testing::Values(
        HeldCase{"nothing", {}, "Text-", 255, false, Qt::Unchecked, {}},
        HeldCase{"prefixBlank", {{"Prefix", " "}}, " ", 255, false, Qt::Unchecked, {}},
        HeldCase{"transp128", {{"Transp", "128"}}, "Text-", 128, true, Qt::Unchecked, {}},
        HeldCase{"transpOutOfRange", {{"Transp", "7"}}, "Text-", 32, true, Qt::Unchecked, {}},
        HeldCase{"soundsOn", {{"Sounds", "1"}}, "Text-", 255, false, Qt::Checked, {"101"}},
        HeldCase{"soundsGrayed", {{"Sounds", "2"}}, "Text-", 255, false, Qt::PartiallyChecked, {}},
        HeldCase{
            "everything",
            {{"PathSave", "/elsewhere/"}, {"Prefix", "Web "}, {"Transp", "200"}, {"Sounds", "1"}},
            "Web ",
            200,
            true,
            Qt::Checked,
            {"101"}}),
    [](const auto& test_info) { return std::string(test_info.param.label); });

TEST_F(Form1Test, ASaveBeforeAnyUnfoldUsesTheStoredFolderSoundsAndFolderMode) {
    const std::string elsewhere = folder_.path() + "/elsewhere/";
    // The folder has to exist before the save, which fails with a beep on a missing one.
    std::filesystem::create_directory(elsewhere);
    Start({{"PathSave", elsewhere}, {"Prefix", "Web "}, {"Sounds", "1"}});
    QTest::mouseClick(form_->findChild<QCheckBox*>(QStringLiteral("Check2")), Qt::LeftButton);
    // Drops whatever start-up and the click on the box may have played, so that the list below
    // holds the save's cue alone.
    cues_.played.clear();
    QTest::keyClick(Text5(), Qt::Key_Return);
    EXPECT_EQ(process_.ends, 1);
    EXPECT_EQ(cues_.played, (std::vector<std::string>{"102"}));
    // Folder mode 1: the file went into a folder of its name, in the stored folder.
    EXPECT_TRUE(PathExists(elsewhere + "Web 21.12.2009-09.05.07/Web 21.12.2009-09.05.07.txt"));
    // The folder box is still not built, which proves that the save used the value held since
    // start-up.
    EXPECT_FALSE(Built(*form_, "Text6"));
}

TEST_F(Form1Test, ThePanelsKeysWorkBeforeItWasEverShown) {
    Start();
    // The box goes from unticked to ticked, so "1" is stored and its cue 101 sounds at once, as
    // sounds are now on.
    QTest::keyClick(Text5(), Qt::Key_M, Qt::ControlModifier); // the sounds box
    EXPECT_EQ(Stored("Sounds"), "1");
    EXPECT_EQ(cues_.played, (std::vector<std::string>{"101"}));
    // Still the folded height: the shortcut acts without opening the panel or taking the focus.
    EXPECT_EQ(form_->HeightTwips(), 1320.0F);
    EXPECT_TRUE(Text5()->hasFocus());
}

// Which pictures unfold first; after either, Tab goes only between the name box and a shown
// note pad.
class Form1TabAfterUnfoldTest : public Form1Test,
                                public testing::WithParamInterface<std::vector<const char*>> {};

TEST_P(Form1TabAfterUnfoldTest, TabGoesOnlyBetweenTheNameBoxAndTheShownNotePad) {
    Start();
    QTest::keyClick(Text5(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Text5()) << "folded, the name box is the only stop";
    for (const char* picture : GetParam()) {
        Click(picture);
    }
    // Both orders must end at this height, with the pad open and the panel folded. In the second
    // order the two clicks on Image3 open and close the panel before Image8 opens the pad.
    ASSERT_EQ(form_->HeightTwips(), 3430.0F);
    ASSERT_TRUE(Text8()->isVisible());
    // Opening the pad puts the focus in it, so the first Tab leads back to the name box. Two full
    // rounds show that no control of the built panel slips into the chain.
    const std::vector<QWidget*> expected = {Text5(), Text8(), Text5(), Text8()};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. The focus is in the pad at this
    // point, so it goes back to the name box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Text5());
}

INSTANTIATE_TEST_SUITE_P(Unfolds, Form1TabAfterUnfoldTest,
                         testing::Values(std::vector<const char*>{"Image8"},
                                         std::vector<const char*>{"Image3", "Image3", "Image8"}),
                         [](const auto& test_info) {
                             // The number of pictures is enough to tell the two cases apart, one
                             // click against three. A further case would need another rule, since
                             // test names must be unique.
                             return test_info.param.size() == 1 ? std::string("NotePadFirst")
                                                                : std::string("PanelFirst");
                         });

} // namespace
} // namespace quorvel::test
