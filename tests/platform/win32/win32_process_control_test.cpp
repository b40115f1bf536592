/*
 * Starts a helper program with the path of a marker file on its command line, waits for it to end,
 * and then checks its exit code and that the marker is absent.
 */
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_program_folder.h"
#include "tests/platform/win32/win32_child_process.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

// The end of a saved run: exit code 0, and no handler of the program runs after it.
TEST(Win32ProcessControlTest, EndNowEndsAtOnceWithoutRunningHandlers) {
    const test::Win32TempFolder folder;
    const std::filesystem::path marker = folder.path() / L"handler-ran.txt";
    const std::filesystem::path program = test::FromUtf8(Win32ProgramFolder()) / END_NOW_PROGRAM;
    const std::wstring commandLine =
        L"\"" + program.wstring() + L"\" \"" + marker.wstring() + L"\"";
    const test::Win32ChildProcess child = test::StartChildProcess(program, commandLine);
    ASSERT_TRUE(child.process.Valid()) << child.error;
    const Win32Handle& process = child.process;
    ASSERT_EQ(::WaitForSingleObject(process.get(), 120000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    ASSERT_TRUE(::GetExitCodeProcess(process.get(), &exitCode));
    EXPECT_EQ(exitCode, 0U);
    // Absence proves something only after the wait and together with exit code 0, since a program
    // that is still running or failed early would leave no marker either.
    EXPECT_FALSE(std::filesystem::exists(marker));
}

} // namespace
} // namespace quorvel
