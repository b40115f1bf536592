// The program itself in a headless sway: native and under Xwayland, focused at start or not.
#include "tests/wayland/sway_session.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

constexpr char StartText[] = "текст at start 🙂";

struct PlatformCase {
    const char* name;
    const char* platform;
};

class SwayProgramTest : public testing::TestWithParam<PlatformCase> {
protected:
    SwaySession session_;
};

// Under Xwayland the X reader alone was refused before the window had the focus, and the
// refusal filed "\r\n"; data-control reads without the focus.
TEST_P(SwayProgramTest, FocusedAtStartFilesTheClipboardOfTheStart) {
    ASSERT_TRUE(session_.SetClipboard(StartText));
    auto program = session_.Launch(GetParam().platform);
    ASSERT_TRUE(session_.WaitForWindow(true)) << session_.ProgramLog();
    ASSERT_TRUE(session_.Keys({"Return"}));
    const auto saved = session_.SavedFileAfterEnd(*program);
    ASSERT_TRUE(saved) << session_.ProgramLog();
    EXPECT_EQ(*saved, std::string(StartText) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Platforms, SwayProgramTest,
                         testing::Values(PlatformCase{"Native", "wayland"},
                                         PlatformCase{"Xwayland", "xcb"}),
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

} // namespace
} // namespace quorvel::test
