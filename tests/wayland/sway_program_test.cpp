// The program itself in a headless sway: native and under Xwayland, focused at start or not.
#include "tests/wayland/sway_session.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::test {
namespace {

constexpr char StartText[] = "текст at start 🙂";

struct PlatformCase {
    const char* name;
    const char* platform;
    std::vector<std::string> unset; // started without these variables
};

class SwayProgramTest : public testing::TestWithParam<PlatformCase> {
protected:
    SwaySession session_;
};

// Under Xwayland the X reader alone was refused before the window had the focus, and the
// refusal filed "\r\n"; data-control reads without the focus.
TEST_P(SwayProgramTest, FocusedAtStartFilesTheClipboardOfTheStart) {
    ASSERT_TRUE(session_.SetClipboard(StartText));
    auto program = session_.Launch(GetParam().platform, GetParam().unset);
    ASSERT_TRUE(session_.WaitForWindow(true)) << session_.ProgramLog();
    ASSERT_TRUE(session_.Keys({"Return"}));
    const auto saved = session_.SavedFileAfterEnd(*program);
    ASSERT_TRUE(saved) << session_.ProgramLog();
    EXPECT_EQ(*saved, std::string(StartText) + "\r\n") << session_.ProgramLog();
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, SwayProgramTest,
    testing::Values(PlatformCase{"Native", "wayland", {}}, PlatformCase{"Xwayland", "xcb", {}},
                    // Only DISPLAY exported, as a hotkey daemon may have
                    // it: the X server itself says it is Xwayland.
                    PlatformCase{"XwaylandWithoutWaylandDisplay", "xcb", {"WAYLAND_DISPLAY"}}),
    [](const testing::TestParamInfo<PlatformCase>& param) {
        return std::string(param.param.name);
    });

TEST(SwayProgram, UnfocusedAtStartFilesTheClipboardOfTheStartNotOfTheFirstFocus) {
    SwaySession session;
    ASSERT_TRUE(session.Sway({R"(no_focus [app_id="quorvel"])"}));
    ChildProcess other(ChildSpec{{"weston-flower"}, session.Environment(), {}, std::nullopt});
    ASSERT_TRUE(session.SetClipboard(StartText));
    auto program = session.Launch("wayland");
    ASSERT_TRUE(session.WaitForWindow(false)) << session.ProgramLog();
    ASSERT_TRUE(session.SetClipboard("copied before the first focus"));
    ASSERT_TRUE(session.Sway({R"([app_id="quorvel"] focus)"}));
    ASSERT_TRUE(session.WaitForWindow(true));
    ASSERT_TRUE(session.Keys({"Return"}));
    const auto saved = session.SavedFileAfterEnd(*program);
    ASSERT_TRUE(saved) << session.ProgramLog();
    EXPECT_EQ(*saved, std::string(StartText) + "\r\n");
}

// Without WAYLAND_DISPLAY (and without XDG_RUNTIME_DIR, as some daemons start programs) the
// compositor's socket is found from the X server: the X reader alone, refused until the first
// focus, would file the copy made before it.
class SwayXwaylandTest : public testing::TestWithParam<PlatformCase> {};

TEST_P(SwayXwaylandTest, UnfocusedAtStartFilesTheClipboardOfTheStart) {
    SwaySession session;
    ASSERT_TRUE(session.Sway({R"(no_focus [class="(?i)^quorvel$"])"}));
    ChildProcess other(ChildSpec{{"weston-flower"}, session.Environment(), {}, std::nullopt});
    ASSERT_TRUE(session.SetClipboard(StartText));
    auto program = session.Launch(GetParam().platform, GetParam().unset);
    ASSERT_TRUE(session.WaitForWindow(false)) << session.ProgramLog();
    ASSERT_TRUE(session.SetClipboard("copied before the first focus"));
    ASSERT_TRUE(session.Sway({R"([class="(?i)^quorvel$"] focus)"}));
    ASSERT_TRUE(session.WaitForWindow(true));
    ASSERT_TRUE(session.Keys({"Return"}));
    const auto saved = session.SavedFileAfterEnd(*program);
    ASSERT_TRUE(saved) << session.ProgramLog();
    EXPECT_EQ(*saved, std::string(StartText) + "\r\n") << session.ProgramLog();
}

INSTANTIATE_TEST_SUITE_P(
    Environments, SwayXwaylandTest,
    testing::Values(PlatformCase{"WithoutWaylandDisplay", "xcb", {"WAYLAND_DISPLAY"}},
                    PlatformCase{"WithoutWaylandDisplayOrRuntimeFolder",
                                 "xcb",
                                 {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}}),
    [](const testing::TestParamInfo<PlatformCase>& param) {
        return std::string(param.param.name);
    });

// quorvel-grab --primary files the text selected now (the primary selection, read through
// data-control) without touching the clipboard or typing into the focused window, and the
// program says where it saved on its standard output.
TEST(SwayGrab, PrimaryFilesTheSelectedTextAndLeavesTheClipboard) {
    SwaySession session;
    ASSERT_TRUE(session.SetClipboard("the clipboard, left alone"));
    constexpr char Selected[] = "выделено, not copied 🙂";
    ChildProcess selector(ChildSpec{
        {"wl-copy", "--foreground", "--primary", Selected}, session.Environment(), {}, {}});
    const auto deadline = std::chrono::steady_clock::now() + SwayPatience;
    while (RunForOutput({"wl-paste", "--primary", "--no-newline"}, session.Environment(),
                        std::chrono::milliseconds(5000)) != std::string(Selected)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "wl-copy --primary took no hold";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const TempFolder bin;
    std::filesystem::copy_file(QUORVEL_GRAB, bin.path() + "/quorvel-grab");
    const auto environment = session.Environment({"QT_QPA_PLATFORM=wayland"});
    std::filesystem::create_symlink(session.Program(environment), bin.path() + "/quorvel");
    const std::string output = bin.path() + "/output";
    ChildProcess program(
        ChildSpec{{bin.path() + "/quorvel-grab", "--primary"}, environment, output, {}});
    ASSERT_TRUE(session.WaitForWindow(true)) << ReadFileBytes(output);
    ASSERT_TRUE(session.Keys({"Return"}));
    const auto saved = session.SavedFileAfterEnd(program);
    ASSERT_TRUE(saved) << ReadFileBytes(output);
    EXPECT_EQ(*saved, std::string(Selected) + "\r\n");
    EXPECT_EQ(RunForOutput({"wl-paste", "--no-newline"}, session.Environment(),
                           std::chrono::milliseconds(5000)),
              "the clipboard, left alone");
    std::string savedPath;
    for (const auto& entry : std::filesystem::directory_iterator(session.saveFolder())) {
        savedPath = entry.path().string();
    }
    EXPECT_NE(("\n" + ReadFileBytes(output)).find("\n" + savedPath + "\n"), std::string::npos)
        << ReadFileBytes(output);
}

} // namespace
} // namespace quorvel::test

namespace quorvel::test {
namespace {

// quorvel-grab on sway names the focused window as the source, as it does on X11; a stand-in
// for quorvel beside it records what it was started with.
TEST(SwayGrab, PassesTheFocusedWindowsTitleAsTheSource) {
    SwaySession session;
    const TempFolder bin;
    std::filesystem::copy_file(QUORVEL_GRAB, bin.path() + "/quorvel-grab");
    const std::string recorded = bin.path() + "/arguments";
    WriteFileBytes(bin.path() + "/quorvel",
                   "#!/bin/sh\nprintf '%s|' \"$@\" > '" + recorded + "'\n");
    std::filesystem::permissions(bin.path() + "/quorvel", std::filesystem::perms::owner_all);
    ChildProcess other(ChildSpec{{"weston-flower"}, session.Environment(), {}, std::nullopt});
    const auto deadline = std::chrono::steady_clock::now() + SwayPatience;
    while (session.Sway({"-t", "get_tree"}).value_or("").find("\"Flower\"") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(RunForOutput({bin.path() + "/quorvel-grab"}, session.Environment(),
                             std::chrono::milliseconds(20000)));
    ASSERT_TRUE(PathExists(recorded));
    EXPECT_EQ(ReadFileBytes(recorded), "Flower|");
}

} // namespace
} // namespace quorvel::test
