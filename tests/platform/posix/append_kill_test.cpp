// Real SIGKILLs at random moments of large appends: after the recovery the file holds only
// whole records, every record whose append reported success among them, and the next append
// starts a record of its own.
#include "platform/posix/posix_file_system.h"
#include "platform/regular_file_bytes.h"
#include "tests/support/child_process.h"
#include "tests/support/numbered_records.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <random>
#include <string_view>
#include <thread>

namespace quorvel {
namespace {

constexpr std::size_t RecordBytes = 20 * 1024 * 1024;
constexpr int Rounds = 30;
constexpr char Seed[] = "SEED 0 4\nseed\nEND seed\n";

// The whole records after the seed, or -1 when anything in the file is not a whole record.
int WholeRecords(std::string_view bytes) {
    if (bytes.substr(0, std::string_view(Seed).size()) != Seed) {
        return -1;
    }
    bytes.remove_prefix(std::string_view(Seed).size());
    return test::WholeRecords(bytes);
}

// The file in one read: the records run to hundreds of megabytes, too many for a stream in a
// sanitizer build.
std::string FileBytes(const std::string& path) {
    const quorvel::FileBytes read = ReadRegularFileBytes(path, std::size_t{1} << 32);
    EXPECT_TRUE(read.Ok()) << path;
    return read.bytes;
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(AppendKillTest, AKilledAppendLeavesOnlyWholeRecords) {
    test::TempFolder folder;
    const std::string journal = folder.path() + "/state/Quorvel/append.journal";
    const std::string file = folder.path() + "/n.txt";
    const std::string output = folder.path() + "/reported";
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // Up to a few records' time: the kill lands before, inside and between appends.
    std::uniform_int_distribution<int> delayMs(0, 400);
    int torn = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        test::WriteFileBytes(file, Seed);
        test::WriteFileBytes(output, "");
        {
            test::ChildProcess child(
                test::ChildSpec{{APPEND_LOOP_PROGRAM, journal, file, std::to_string(RecordBytes)},
                                test::EnvironmentWith({}, {}),
                                output,
                                std::nullopt});
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
            child.Kill(SIGKILL);
            const auto end =
                child.WaitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(60));
            ASSERT_TRUE(end.has_value());
            ASSERT_FALSE(end->exited) << "the loop ended by itself: " << end->code;
        }
        const int reported = Lines(test::ReadFileBytes(output));
        PosixFileSystem files(journal);
        const JournalRecovery recovery = files.RecoverInterruptedAppend();
        ASSERT_NE(recovery.outcome, RecoveryOutcome::Failed) << DescribeRecovery(recovery);
        torn += recovery.outcome == RecoveryOutcome::RolledBack ? 1 : 0;

        const int whole = WholeRecords(FileBytes(file));
        ASSERT_GE(whole, 0) << "a torn record stayed";
        EXPECT_GE(whole, reported) << "a record reported saved was lost";
        EXPECT_LE(whole, reported + 1);

        // The next record is not glued to a torn one.
        const std::string payload(16, 'x');
        const std::array<std::string_view, 3> next{"REC 99 16\n", payload, "\nEND 99\n"};
        ASSERT_TRUE(files.AppendDurably(file, next).Ok());
        EXPECT_EQ(WholeRecords(FileBytes(file)), whole + 1);
    }
    // Most rounds kill an append in its middle; a run where none did tested nothing.
    EXPECT_GT(torn, 0);
    std::printf("%d of %d kills tore a record\n", torn, Rounds);
}

} // namespace
} // namespace quorvel
