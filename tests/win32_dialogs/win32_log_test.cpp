/*
 * Runs a helper process that logs what its command line says, then compares the whole log file
 * byte for byte. The helper inherits the log's variables from this process, so they are set before
 * it starts. It ends each run with a warning of quorvel.save, which is why that line closes every
 * run's output here.
 */
#include "tests/platform/win32/win32_temp_folder.h"
#include "tests/win32_dialogs/child_run.h"
#include "tests/win32_dialogs/scoped_environment.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quorvel {
namespace {

using test::ScopedEnvironment;

// Arguments go in pairs of category and text, so a text with blanks needs quotes to stay one
// argument. 0 means the helper ran to its end.
DWORD RunLogLines(const std::wstring& arguments) {
    return test::RunHelper(LOG_LINES_PROGRAM, arguments);
}

TEST(Win32LogTest, WritesTheSwitchedOnCategoriesToTheNamedFileAsUtf8Lines) {
    const test::Win32TempFolder folder;
    const std::filesystem::path log = folder.path() / L"quorvel.log";
    const ScopedEnvironment file(L"QUORVEL_LOG_FILE", log.wstring());
    const ScopedEnvironment rules(L"QT_LOGGING_RULES",
                                  L"quorvel.*.debug=true;quorvel.clipboard.debug=false");

    // Of the three pairs the clipboard one is dropped, as the later rule overrides the wildcard.
    ASSERT_EQ(RunLogLines(L"quorvel.sound \"cue 101 played\" quorvel.clipboard \"not wanted\" "
                          L"quorvel.save \"saved to C:\\\x0422\x0435\x043a\x0441\x0442.txt\""),
              0U);

    // Each Cyrillic letter takes two bytes in UTF-8: U+0422 becomes D0 A2. Lines end in a bare
    // line feed.
    EXPECT_EQ(test::ReadBytes(log), "quorvel.sound: cue 101 played\n"
                                    "quorvel.save: saved to C:\\\xd0\xa2\xd0\xb5\xd0\xba\xd1\x81"
                                    "\xd1\x82.txt\n"
                                    "quorvel.save: a warning\n");
}

TEST(Win32LogTest, AppendsToWhatTheFileHolds) {
    const test::Win32TempFolder folder;
    const std::filesystem::path log = folder.path() / L"quorvel.log";
    const ScopedEnvironment file(L"QUORVEL_LOG_FILE", log.wstring());
    const ScopedEnvironment rules(L"QT_LOGGING_RULES", L"quorvel.ui.debug=true");

    ASSERT_EQ(RunLogLines(L"quorvel.ui first"), 0U);
    // The rule names quorvel.ui alone, so the sound message of this run leaves no line.
    ASSERT_EQ(RunLogLines(L"quorvel.ui second quorvel.sound \"off by default\""), 0U);

    EXPECT_EQ(test::ReadBytes(log), "quorvel.ui: first\nquorvel.save: a warning\n"
                                    "quorvel.ui: second\nquorvel.save: a warning\n");
}

TEST(Win32LogTest, DebugMessagesStayOutWithoutRules) {
    const test::Win32TempFolder folder;
    const std::filesystem::path log = folder.path() / L"quorvel.log";
    const ScopedEnvironment file(L"QUORVEL_LOG_FILE", log.wstring());

    ASSERT_EQ(RunLogLines(L"quorvel.sound \"cue 101 played\""), 0U);

    // The warning needs no rule, so the file is made even though the debug message is dropped.
    EXPECT_EQ(test::ReadBytes(log), "quorvel.save: a warning\n");
}

} // namespace
} // namespace quorvel
