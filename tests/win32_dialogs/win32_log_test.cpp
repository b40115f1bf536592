#include "platform/win32/win32_program_folder.h"
#include "tests/platform/win32/win32_child_process.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quorvel {
namespace {

// The variables the child inherits, set for one test and taken back after it.
class ScopedEnvironment final {
public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() { ::SetEnvironmentVariableW(name_, nullptr); }

private:
    const wchar_t* name_;
};

DWORD RunLogLines(const std::wstring& arguments) {
    const std::filesystem::path program = test::FromUtf8(Win32ProgramFolder()) / LOG_LINES_PROGRAM;
    const test::Win32ChildProcess child =
        test::StartChildProcess(program, L"\"" + program.wstring() + L"\" " + arguments);
    if (!child.process.Valid()) {
        return child.error;
    }
    if (::WaitForSingleObject(child.process.get(), 120000) != WAIT_OBJECT_0) {
        return WAIT_TIMEOUT;
    }
    DWORD exitCode = 1;
    ::GetExitCodeProcess(child.process.get(), &exitCode);
    return exitCode;
}

TEST(Win32LogTest, WritesTheSwitchedOnCategoriesToTheNamedFileAsUtf8Lines) {
    const test::Win32TempFolder folder;
    const std::filesystem::path log = folder.path() / L"quorvel.log";
    const ScopedEnvironment file(L"QUORVEL_LOG_FILE", log.wstring());
    const ScopedEnvironment rules(L"QT_LOGGING_RULES",
                                  L"quorvel.*.debug=true;quorvel.clipboard.debug=false");

    ASSERT_EQ(RunLogLines(L"quorvel.sound \"cue 101 played\" quorvel.clipboard \"not wanted\" "
                          L"quorvel.save \"saved to C:\\\x0422\x0435\x043a\x0441\x0442.txt\""),
              0U);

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
    ASSERT_EQ(RunLogLines(L"quorvel.ui second quorvel.sound \"off by default\""), 0U);

    EXPECT_EQ(test::ReadBytes(log), "quorvel.ui: first\nquorvel.save: a warning\n"
                                    "quorvel.ui: second\nquorvel.save: a warning\n");
}

TEST(Win32LogTest, DebugMessagesStayOutWithoutRules) {
    const test::Win32TempFolder folder;
    const std::filesystem::path log = folder.path() / L"quorvel.log";
    const ScopedEnvironment file(L"QUORVEL_LOG_FILE", log.wstring());

    ASSERT_EQ(RunLogLines(L"quorvel.sound \"cue 101 played\""), 0U);

    EXPECT_EQ(test::ReadBytes(log), "quorvel.save: a warning\n");
}

} // namespace
} // namespace quorvel
