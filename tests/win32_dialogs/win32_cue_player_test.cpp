#include "tests/platform/win32/win32_temp_folder.h"
#include "tests/win32_dialogs/child_run.h"
#include "tests/win32_dialogs/scoped_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quorvel {
namespace {

// The machine running the tests has no sound device: each cue still starts without a wait or
// an error, a cue cuts the one before it, and the program ends at once after them.
TEST(Win32CuePlayerTest, PlaysTheBuiltInCuesAndSaysSoInTheSoundLog) {
    const test::Win32TempFolder folder;
    const std::filesystem::path log = folder.path() / L"quorvel.log";
    const test::ScopedEnvironment file(L"QUORVEL_LOG_FILE", log.wstring());
    const test::ScopedEnvironment rules(L"QT_LOGGING_RULES", L"quorvel.sound.debug=true");

    ASSERT_EQ(test::RunHelper(PLAY_CUES_PROGRAM, L"101 102 101"), 0U);

    EXPECT_EQ(test::ReadBytes(log), "quorvel.sound: cue 101 played\n"
                                    "quorvel.sound: cue 102 played\n"
                                    "quorvel.sound: cue 101 played\n");
}

TEST(Win32CuePlayerTest, ACueTheProgramDoesNotHoldIsSilence) {
    const test::Win32TempFolder folder;
    const std::filesystem::path log = folder.path() / L"quorvel.log";
    const test::ScopedEnvironment file(L"QUORVEL_LOG_FILE", log.wstring());
    const test::ScopedEnvironment rules(L"QT_LOGGING_RULES", L"quorvel.sound.debug=true");

    ASSERT_EQ(test::RunHelper(PLAY_CUES_PROGRAM, L"103 101"), 0U);

    EXPECT_EQ(test::ReadBytes(log), "quorvel.sound: cue 103 not played: no such cue\n"
                                    "quorvel.sound: cue 101 played\n");
}

TEST(Win32CuePlayerTest, WritesNothingWithTheSoundLogOff) {
    const test::Win32TempFolder folder;
    const std::filesystem::path log = folder.path() / L"quorvel.log";
    const test::ScopedEnvironment file(L"QUORVEL_LOG_FILE", log.wstring());

    ASSERT_EQ(test::RunHelper(PLAY_CUES_PROGRAM, L"101"), 0U);

    EXPECT_FALSE(std::filesystem::exists(log));
}

} // namespace
} // namespace quorvel
