// A failed save of the real program says why in a balloon below the name box: a window of its
// own naming the folder or file, which goes after a few seconds while the main window keeps its
// place and the focus.
#include "tests/e2e/quorvel_test.h"
#include "tests/support/full_file_system.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;

struct ShownCase {
    const char* name;
    // Lays out the fault before the start; gives a pattern of the balloon's name (its words),
    // or nothing when the fault cannot be made here.
    std::function<std::optional<std::string>(QuorvelSession&,
                                             std::unique_ptr<test::FullFileSystem>&)>
        beforeStart;
    std::string clipboard;                           // pasted as the name when not empty
    std::function<void(QuorvelSession&)> beforeSave; // the fault made while the window is open
    int beeps;
};

void PrintTo(const ShownCase& c, std::ostream* out) {
    *out << c.name;
}

const ShownCase ShownCases[] = {
    {"FolderGone",
     [](QuorvelSession& s, auto&) -> std::optional<std::string> {
         fs::create_directory(s.saveFolder() + "gone");
         s.WriteSettings({{"PathSave", s.saveFolder() + "gone/"}});
         return "gone/";
     },
     "", [](QuorvelSession& s) { fs::remove(s.saveFolder() + "gone"); }, 1},
    {"DiskFull",
     [](QuorvelSession& s, auto& full) -> std::optional<std::string> {
         full = std::make_unique<test::FullFileSystem>(s.root() + "/small");
         if (!full->mounted()) {
             return std::nullopt;
         }
         s.WriteSettings({{"PathSave", s.root() + "/small/"}});
         return "small/";
     },
     "", nullptr, 0},
    {"ControlCharacterInName",
     [](QuorvelSession& s, auto&) -> std::optional<std::string> {
         s.WriteSettings();
         return "bad.x01name";
     },
     "bad\x01name", nullptr, 1},
};

class SaveFailureShownTest : public QuorvelTest, public ::testing::WithParamInterface<ShownCase> {
protected:
    std::unique_ptr<test::FullFileSystem> full_;
};

TEST_P(SaveFailureShownTest, ABalloonSaysWhyAndGoesWhileTheWindowKeepsPlaceAndFocus) {
    const ShownCase& c = GetParam();
    const std::optional<std::string> words = c.beforeStart(session_, full_);
    if (!words) {
        GTEST_SKIP() << "no small file system could be mounted: this needs root and a mount "
                        "namespace of its own";
    }
    std::unique_ptr<test::ClipboardOwnerProcess> owner;
    if (!c.clipboard.empty()) {
        owner = HoldClipboard(c.clipboard, {"--mode=text"});
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    if (!c.clipboard.empty()) {
        session_.Key("ctrl+a");
        session_.Key("ctrl+v");
    }
    if (c.beforeSave) {
        c.beforeSave(session_);
    }
    const auto place = session_.x().ScreenPosition(window_);
    ASSERT_TRUE(place.has_value());
    session_.Key("Return");

    const std::uint32_t balloon = session_.FindShownWindow(*words);
    ASSERT_NE(balloon, 0U) << "no balloon; the program's output:\n" << session_.ProgramLog();
    EXPECT_NE(balloon, window_);
    EXPECT_TRUE(session_.x().WaitForBells(c.beeps, Clock::now() + Patience));
    EXPECT_EQ(session_.FocusedWindow(), window_);
    EXPECT_EQ(session_.x().ScreenPosition(window_), place);
    // It goes by itself; the window stays as it was.
    const auto deadline = Clock::now() + Patience;
    while (session_.x().Viewable(balloon) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(session_.x().Viewable(balloon)) << "the balloon stayed";
    EXPECT_TRUE(program_->Running());
    EXPECT_EQ(session_.FocusedWindow(), window_);
    EXPECT_EQ(session_.x().ScreenPosition(window_), place);
    session_.Key("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(session_.x().Bells(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFailureShownTest, ::testing::ValuesIn(ShownCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace quorvel::e2e
