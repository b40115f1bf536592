// TerminateProcess at random moments of large appends through the real Win32FileSystem: after
// the recovery the file holds only whole records, every record whose append reported success
// among them, and the next append starts a record of its own.
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_program_folder.h"
#include "platform/win32/win32_recovery_text.h"
#include "tests/platform/win32/win32_child_process.h"
#include "tests/platform/win32/win32_temp_folder.h"
#include "tests/support/numbered_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string_view>

namespace quorvel {
namespace {

using test::ReadBytes;
using test::WholeRecords;

constexpr std::size_t RecordBytes = 8 * 1024 * 1024;
constexpr int Rounds = 8;

TEST(Win32AppendKillTest, ATerminatedAppendLeavesOnlyWholeRecords) {
    const test::Win32TempFolder folder;
    const std::filesystem::path journal = folder.path() / L"state" / L"append.journal";
    const std::filesystem::path file = folder.path() / L"n.txt";
    const std::filesystem::path report = folder.path() / L"reported";
    const std::filesystem::path program =
        test::FromUtf8(Win32ProgramFolder()) / APPEND_LOOP_PROGRAM;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // Up to a few records' time past the start: the end lands before, inside and between
    // appends.
    std::uniform_int_distribution<DWORD> delayMs(200, 900);
    int torn = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        std::filesystem::remove(file);
        std::filesystem::remove(report);
        const std::wstring commandLine =
            L"\"" + program.wstring() + L"\" \"" + journal.wstring() + L"\" \"" + file.wstring() +
            L"\" " + std::to_wstring(RecordBytes) + L" \"" + report.wstring() + L"\"";
        const test::Win32ChildProcess child = test::StartChildProcess(program, commandLine);
        ASSERT_TRUE(child.process.Valid()) << child.error;
        // The moment of the end, not an assertion: the loop never ends by itself.
        ASSERT_EQ(::WaitForSingleObject(child.process.get(), delayMs(random)), WAIT_TIMEOUT)
            << "the loop ended by itself";
        ASSERT_TRUE(::TerminateProcess(child.process.get(), 9));
        ASSERT_EQ(::WaitForSingleObject(child.process.get(), 120000), WAIT_OBJECT_0);

        const std::string reportedLines = ReadBytes(report);
        const int reported =
            static_cast<int>(std::count(reportedLines.begin(), reportedLines.end(), '\n'));
        Win32FileSystem files(journal.wstring());
        const Win32JournalRecovery recovery = files.RecoverInterruptedAppend();
        ASSERT_NE(recovery.outcome, RecoveryOutcome::Failed) << DescribeWin32Recovery(recovery);
        torn += recovery.outcome == RecoveryOutcome::RolledBack ? 1 : 0;

        const int whole = WholeRecords(ReadBytes(file));
        ASSERT_GE(whole, 0) << "a torn record stayed";
        EXPECT_GE(whole, reported) << "a record reported saved was lost";
        EXPECT_LE(whole, reported + 1);

        const std::string payload(16, 'x');
        const std::array<std::string_view, 3> next{"REC 99 16\n", payload, "\nEND 99\n"};
        ASSERT_TRUE(files.AppendDurably(test::Win32TempFolder::Utf8(file), next).Ok());
        EXPECT_EQ(WholeRecords(ReadBytes(file)), whole + 1);
    }
    // Under wine the moment of the end is coarse; the torn case itself is proven by
    // Win32AppendCrashTest, so this only says how often it came up here.
    std::printf("%d of %d terminations tore a record\n", torn, Rounds);
}

} // namespace
} // namespace quorvel
