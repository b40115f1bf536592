// The windows under a real window manager: where the focus goes after the folder dialog and the
// About window, minimising while About is open, presses that must not drag the window, and the
// real folder dialog driven by keys.
#include "tests/e2e/quorvel_test.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;

inline constexpr Place FolderButton{242, 214}; // saveFolderButton_, ">"
inline constexpr Place AboutPicture{232, 172}; // aboutButton_
inline constexpr Place SourceOption{166, 54};  // sourceOption_
inline constexpr Place SoundsOption{14, 154};  // soundsBox_
inline constexpr Place SkinTitle{150, 8};      // the window's own face

const std::string DialogName = "^Выберите папку для сохранения$";
const std::string AboutName = "^About Quorvel$";

class WindowsTest : public QuorvelTest {
protected:
    // The folder dialog over the unfolded window, with the keyboard focus.
    std::uint32_t OpenFolderDialog() {
        session_.ClickAt(window_, SettingsTool);
        session_.ClickAt(window_, FolderButton);
        const std::uint32_t dialog = session_.FindShownWindow(DialogName);
        EXPECT_NE(dialog, 0U) << session_.ProgramLog();
        EXPECT_TRUE(session_.WaitForFocus(dialog));
        return dialog;
    }
    std::uint32_t OpenAbout() {
        session_.ClickAt(window_, SettingsTool);
        session_.ClickAt(window_, AboutPicture);
        const std::uint32_t about = session_.FindShownWindow(AboutName);
        EXPECT_NE(about, 0U) << session_.ProgramLog();
        EXPECT_TRUE(session_.WaitForFocus(about));
        return about;
    }
    // The name box has the keyboard focus: a name typed and Enter save under that name.
    void ExpectNameBoxSaves(const std::string& name) {
        session_.TypeName(name);
        session_.Key("Return");
        ExpectEndsCleanly();
        EXPECT_TRUE(fs::exists(session_.saveFolder() + name + ".txt"))
            << "the keys went elsewhere; saved: "
            << ::testing::PrintToString(FolderNames(session_.saveFolder()));
    }
};

// --- The main window's state ---

// Above the others and out of the task bar and the pager, as the window manager keeps it.
TEST_F(WindowsTest, TheMainWindowIsAboveAndOutOfTheTaskBar) {
    Start();
    const std::vector<std::string> wanted = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                                             "_NET_WM_STATE_SKIP_PAGER"};
    std::string state;
    bool all = false;
    for (int tries = 0; tries < 100 && !all; ++tries) {
        state = test::RunForOutput({"xprop", "-id", std::to_string(window_), "_NET_WM_STATE"},
                                   session_.ProgramEnvironment(), std::chrono::seconds(10))
                    .value_or("");
        all = std::all_of(wanted.begin(), wanted.end(), [&state](const std::string& atom) {
            return state.find(atom) != std::string::npos;
        });
        if (!all) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_TRUE(all) << state;
}

// --- The folder dialog ---

TEST_F(WindowsTest, AFolderTypedIntoTheDialogIsChosenAndEscThenEnds) {
    session_.WriteSettings();
    const std::string chosen = session_.root() + "/chosen";
    fs::create_directories(chosen);
    Start();
    OpenFolderDialog();
    session_.Type(chosen);
    session_.Key("Return");
    // The main window has the focus back, on ">": Esc ends the run as the button's Esc does.
    ASSERT_TRUE(session_.WaitForFocus(window_)) << "focus is on " << session_.FocusedWindow();
    session_.Key("Escape");
    ExpectEndsCleanly();
    EXPECT_EQ(session_.StoredValue("PathSave"), chosen + "/");
}

TEST_F(WindowsTest, ACancelledDialogGivesTheFocusBackAndChangesNothing) {
    session_.WriteSettings();
    Start();
    OpenFolderDialog();
    session_.Key("Escape");
    ASSERT_TRUE(session_.WaitForFocus(window_)) << "focus is on " << session_.FocusedWindow();
    session_.Key("Escape");
    ExpectEndsCleanly();
    EXPECT_EQ(session_.StoredValue("PathSave"), session_.saveFolder());
}

// --- The About window ---

// Under xfwm4 the focus went to the window below when About hid before the main window asked
// for it; the main window now asks first, whatever the window manager.
TEST_F(WindowsTest, EscInAboutGivesTheFocusBackToTheNameBox) {
    session_.WriteSettings();
    Start();
    OpenAbout();
    session_.Key("Escape");
    ASSERT_TRUE(session_.WaitForFocus(window_)) << "focus is on " << session_.FocusedWindow();
    ExpectNameBoxSaves("after-about");
}

// Which window the window manager is asked to minimise while About is open.
struct MinimiseCase {
    const char* name;
    bool about; // About itself, or the main window
};

void PrintTo(const MinimiseCase& c, std::ostream* out) {
    *out << c.name;
}

class MinimiseTest : public WindowsTest, public testing::WithParamInterface<MinimiseCase> {};

TEST_P(MinimiseTest, BothWindowsComeBackAndStayUsable) {
    session_.WriteSettings();
    Start();
    const std::uint32_t about = OpenAbout();
    ASSERT_NE(about, 0U);
    ASSERT_TRUE(
        session_.Xdotool({"windowminimize", std::to_string(GetParam().about ? about : window_)}));
    const auto deadline = Clock::now() + Patience;
    bool back = false;
    while (!back && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        back = session_.x().Viewable(about) && session_.x().Viewable(window_);
    }
    ASSERT_TRUE(back) << "about " << session_.x().Viewable(about) << ", main "
                      << session_.x().Viewable(window_);
    ASSERT_TRUE(session_.WaitForFocus(about)) << "focus is on " << session_.FocusedWindow();
    session_.Key("Escape");
    ASSERT_TRUE(session_.WaitForFocus(window_)) << "focus is on " << session_.FocusedWindow();
    ExpectNameBoxSaves("after-minimise");
}

INSTANTIATE_TEST_SUITE_P(Windows, MinimiseTest,
                         testing::Values(MinimiseCase{"About", true}, MinimiseCase{"Main", false}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// --- The settings panel and the hidden note pad ---

TEST_F(WindowsTest, OpeningThePanelFromTheNotePadLeavesTheNameBoxAlone) {
    session_.WriteSettings();
    Start();
    session_.ClickAt(window_, Chevron); // the note pad, with the focus
    session_.ClickAt(window_, Chevron); // folded: the focus stays in the note
    session_.ClickAt(window_, SettingsTool);
    // Had the name box taken the focus with its text selected, these would save "zz".
    session_.Type("zz");
    session_.Key("Return");
    session_.Key("Escape");
    ExpectEndsCleanly();
    EXPECT_TRUE(FolderNames(session_.saveFolder()).empty())
        << ::testing::PrintToString(FolderNames(session_.saveFolder()));
}

// --- Presses that are a control's ---

struct PressCase {
    const char* name;
    Place place;
    int button;
    bool unfold;
    bool moves;
};

void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.name;
}

class PressTest : public WindowsTest, public testing::WithParamInterface<PressCase> {};

TEST_P(PressTest, OnlyTheFaceDragsTheWindow) {
    session_.WriteSettings();
    Start();
    const PressCase& c = GetParam();
    if (c.unfold) {
        session_.ClickAt(window_, SettingsTool);
    }
    const auto start = session_.x().ScreenPosition(window_);
    ASSERT_TRUE(start.has_value());
    const std::pair<int, int> before = *start;
    const std::string button = std::to_string(c.button);
    session_.Xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(c.place.x),
                      std::to_string(c.place.y), "mousedown", button});
    // The window manager takes the pointer only once the program asked it to move the window, a
    // moment that a loaded machine makes long: the pointer keeps moving in small steps until the
    // window follows, within one bound. A press that must not drag gets the same steps for a
    // second.
    const auto deadline = Clock::now() + std::chrono::seconds(c.moves ? 20 : 1);
    std::pair<int, int> after = before;
    for (int step = 0; after == before && Clock::now() < deadline; ++step) {
        if (step < 100) {
            // Back and forth, drifting on: the pointer stays near where it was pressed.
            const bool out = step % 2 == 0;
            session_.Xdotool({"mousemove_relative", "--", out ? "15" : "-10", out ? "10" : "-5"});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        after = session_.x().ScreenPosition(window_).value_or(before);
    }
    session_.Xdotool({"mouseup", button});
    EXPECT_EQ(after != before, c.moves)
        << before.first << "," << before.second << " -> " << after.first << "," << after.second;
}

INSTANTIATE_TEST_SUITE_P(
    Presses, PressTest,
    testing::Values(PressCase{"FaceLeft", SkinTitle, 1, false, true},
                    PressCase{"SourceOptionRight", SourceOption, 3, false, false},
                    PressCase{"SourceOptionMiddle", SourceOption, 2, false, false},
                    PressCase{"FolderModeBoxRight", FolderOption, 3, false, false},
                    PressCase{"SoundsBoxRight", SoundsOption, 3, true, false},
                    PressCase{"SaveFolderButtonRight", FolderButton, 3, true, false},
                    PressCase{"SaveFolderButtonMiddle", FolderButton, 2, true, false}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

} // namespace
} // namespace quorvel::e2e
