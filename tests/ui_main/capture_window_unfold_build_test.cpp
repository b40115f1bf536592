// The settings panel and the note pad are built on their first unfold: until then the window
// holds what start-up gave them, and building them changes nothing that shows or is stored.
#include "tests/ui_main/capture_window_fixture.h"
#include "ui/effects/window_effects.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <filesystem>

namespace quorvel::test {
namespace {

constexpr const char* PanelControls[] = {
    "panelHeading",    "prefixLabel",     "prefixBox",     "transparencyLabel",
    "transparencyBar", "soundsBox",       "topmostBox",    "aboutButton",
    "timeAndDateBox",  "saveFolderLabel", "saveFolderBox", "saveFolderButton"};

bool Built(const CaptureWindow& form, const char* name) {
    return form.findChild<QWidget*>(QLatin1String(name)) != nullptr;
}

TEST_F(CaptureWindowTest, ThePanelAndThePadAreBuiltOnlyOnTheirFirstUnfold) {
    Start({{"Prefix", "Web "}, {"Transp", "128"}, {"Sounds", "1"}, {"Note", "kept"}});
    for (const char* name : PanelControls) {
        EXPECT_FALSE(Built(*form_, name)) << name;
    }
    EXPECT_FALSE(Built(*form_, "notePad"));

    Click("notePadButton"); // the note pad alone
    EXPECT_TRUE(Built(*form_, "notePad"));
    EXPECT_FALSE(Built(*form_, "prefixBox"));
    Click("notePadButton");
    Click("settingsButton"); // now the panel
    for (const char* name : PanelControls) {
        EXPECT_TRUE(Built(*form_, name)) << name;
    }
    // Built once: the same controls after folding and unfolding again.
    QWidget* const prefixBox = form_->findChild<QWidget*>(QStringLiteral("prefixBox"));
    Click("settingsButton");
    Click("settingsButton");
    EXPECT_EQ(form_->findChildren<QLineEdit*>(QStringLiteral("prefixBox")).size(), 1);
    EXPECT_EQ(form_->findChild<QWidget*>(QStringLiteral("prefixBox")), prefixBox);
}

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

class CaptureWindowHeldValueTest : public CaptureWindowTest,
                                   public testing::WithParamInterface<HeldCase> {};

TEST_P(CaptureWindowHeldValueTest, AValueSetAtStartShowsOnTheFirstUnfoldAndNothingIsWritten) {
    const HeldCase& c = GetParam();
    Start(c.stored);
    const std::string storedAtStart = SettingsFileBytes();
    EXPECT_EQ(form_->TransparencyAlpha(), c.alpha);
    EXPECT_EQ(IsLayered(form_.get()), c.layered);

    Click("settingsButton");
    ASSERT_TRUE(Built(*form_, "prefixBox"));
    EXPECT_EQ(PrefixBox()->text().toStdString(), c.prefix);
    EXPECT_EQ(TransparencyBar()->value(), c.alpha);
    EXPECT_EQ(Check("soundsBox")->checkState(), c.sounds);
    const auto folder = c.stored.find("PathSave");
    EXPECT_EQ(SaveFolderBox()->text().toStdString(),
              folder == c.stored.end() ? SaveFolder() : folder->second);
    EXPECT_EQ(cues_.played, c.cues);
    EXPECT_EQ(SettingsFileBytes(), storedAtStart) << "the unfold writes nothing";
    EXPECT_EQ(IsLayered(form_.get()), c.layered);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, CaptureWindowHeldValueTest,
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

TEST_F(CaptureWindowTest, ASaveBeforeAnyUnfoldUsesTheStoredFolderSoundsAndFolderMode) {
    const std::string elsewhere = folder_.path() + "/elsewhere/";
    std::filesystem::create_directory(elsewhere);
    Start({{"PathSave", elsewhere}, {"Prefix", "Web "}, {"Sounds", "1"}});
    QTest::mouseClick(form_->findChild<QCheckBox*>(QStringLiteral("folderModeBox")),
                      Qt::LeftButton);
    cues_.played.clear();
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(process_.ends, 1);
    EXPECT_EQ(cues_.played, (std::vector<std::string>{"102"}));
    // Folder mode 1: the file went into a folder of its name, in the stored folder.
    EXPECT_TRUE(PathExists(elsewhere + "Web 21.12.2009-09.05.07/Web 21.12.2009-09.05.07.txt"));
    EXPECT_FALSE(Built(*form_, "saveFolderBox"));
}

TEST_F(CaptureWindowTest, ThePanelsKeysWorkBeforeItWasEverShown) {
    Start();
    QTest::keyClick(NameBox(), Qt::Key_M, Qt::ControlModifier); // the sounds box
    EXPECT_EQ(Stored("Sounds"), "1");
    EXPECT_EQ(cues_.played, (std::vector<std::string>{"101"}));
    EXPECT_EQ(form_->HeightTwips(), 1320.0F);
    EXPECT_TRUE(NameBox()->hasFocus());
}

// Which pictures unfold first; after either, Tab goes only between the name box and a shown
// note pad.
class CaptureWindowTabAfterUnfoldTest
    : public CaptureWindowTest,
      public testing::WithParamInterface<std::vector<const char*>> {};

TEST_P(CaptureWindowTabAfterUnfoldTest, TabGoesOnlyBetweenTheNameBoxAndTheShownNotePad) {
    Start();
    QTest::keyClick(NameBox(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), NameBox()) << "folded, the name box is the only stop";
    for (const char* picture : GetParam()) {
        Click(picture);
    }
    ASSERT_EQ(form_->HeightTwips(), 3430.0F);
    ASSERT_TRUE(NotePadBox()->isVisible());
    const std::vector<QWidget*> expected = {NameBox(), NotePadBox(), NameBox(), NotePadBox()};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), NameBox());
}

INSTANTIATE_TEST_SUITE_P(Unfolds, CaptureWindowTabAfterUnfoldTest,
                         testing::Values(std::vector<const char*>{"notePadButton"},
                                         std::vector<const char*>{
                                             "settingsButton", "settingsButton", "notePadButton"}),
                         [](const auto& test_info) {
                             return test_info.param.size() == 1 ? std::string("NotePadFirst")
                                                                : std::string("PanelFirst");
                         });

} // namespace
} // namespace quorvel::test
