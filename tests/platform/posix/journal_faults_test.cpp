// The journal's own faults, with real processes: a save killed with SIGKILL and then the file
// changed by someone else, a second run recovering while the first appends, a file whose disk
// is unmounted and mounted again. The journal may only ever undo bytes this program wrote.
#include "platform/posix/append_journal.h"
#include "platform/posix/posix_file_system.h"
#include "platform/regular_file_bytes.h"
#include "tests/support/child_process.h"
#include "tests/support/numbered_records.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string_view>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;
using test::ReadFileBytes;
using test::WriteFileBytes;

constexpr auto Patience = std::chrono::seconds(60);
constexpr std::size_t RecordBytes = 8 * 1024 * 1024;
constexpr char Seed[] = "SEED 0 4\nseed\nEND seed\n";

std::uint64_t SizeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

std::string FileBytes(const std::string& path) {
    const quorvel::FileBytes read = ReadRegularFileBytes(path, std::size_t{1} << 32);
    EXPECT_TRUE(read.Ok()) << path;
    return read.bytes;
}

// Whole records after the seed, or -1 when anything in the file is not one.
int WholeRecords(const std::string& path) {
    const std::string whole = FileBytes(path);
    std::string_view bytes = whole;
    if (bytes.substr(0, std::string_view(Seed).size()) != Seed) {
        return -1;
    }
    bytes.remove_prefix(std::string_view(Seed).size());
    return test::WholeRecords(bytes);
}

test::ChildProcess StartAppends(const std::string& journal, const std::string& file,
                                const std::string& output, const std::string& runtime) {
    return test::ChildProcess(
        test::ChildSpec{{APPEND_LOOP_PROGRAM, journal, file, std::to_string(RecordBytes)},
                        test::EnvironmentWith({}, {"XDG_RUNTIME_DIR=" + runtime}),
                        output,
                        std::nullopt});
}

// Kills a real append in its middle: the entry stands and part of its record is in the file.
// Tries again when the kill happened to land between two appends.
::testing::AssertionResult KillInTheMiddle(const std::string& journal, const std::string& file,
                                           const std::string& scratch) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        WriteFileBytes(file, Seed);
        ::unlink(journal.c_str());
        const std::uint64_t start = SizeOf(file);
        test::ChildProcess child = StartAppends(journal, file, scratch + "/out", scratch);
        const auto giveUp = Clock::now() + Patience;
        while (SizeOf(file) == start && child.Running() && Clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        child.Kill(SIGKILL);
        if (!child.WaitUntil(Clock::now() + Patience)) {
            return ::testing::AssertionFailure() << "the appends did not end";
        }
        const std::optional<JournalEntry> entry = StandingJournalEntry(journal);
        if (entry && entry->path == file && SizeOf(file) > entry->size) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "no kill landed inside an append";
}

struct AfterCrashCase {
    const char* label;
    // What another program does to the file between the crash and the next start.
    std::function<void(const std::string& file)> change;
    RecoveryOutcome outcome;
    friend void PrintTo(const AfterCrashCase& c, std::ostream* out) { *out << c.label; }
};

void Shell(const std::string& command) {
    ASSERT_TRUE(test::RunForOutput({"/bin/sh", "-c", command}, test::EnvironmentWith({}, {}),
                                   std::chrono::seconds(60)));
}

class AfterCrashTest : public testing::TestWithParam<AfterCrashCase> {};

// The bytes past the recorded size are cut only when they are the torn record; any other
// program's bytes stay, every one of them, and the log says why.
TEST_P(AfterCrashTest, CutsOnlyTheTornRecord) {
    test::TempFolder folder;
    const std::string journal = folder.path() + "/state/Quorvel/append.journal";
    const std::string file = folder.path() + "/n.txt";
    ASSERT_TRUE(KillInTheMiddle(journal, file, folder.path()));
    GetParam().change(file);
    const std::string before = FileBytes(file);

    const JournalRecovery recovery = PosixFileSystem(journal).RecoverInterruptedAppend();
    EXPECT_EQ(recovery.outcome, GetParam().outcome) << DescribeRecovery(recovery);
    if (GetParam().outcome == RecoveryOutcome::RolledBack) {
        EXPECT_EQ(WholeRecords(file), 0) << "the torn record stayed";
    } else {
        EXPECT_EQ(FileBytes(file) == before, true) << "another program's bytes were cut";
        EXPECT_FALSE(DescribeRecovery(recovery).empty());
    }
    EXPECT_FALSE(StandingJournalEntry(journal).has_value()) << "a judged entry stayed";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AfterCrashTest,
    testing::Values(
        AfterCrashCase{"nobody", [](const std::string&) {}, RecoveryOutcome::RolledBack},
        // An editor, a sync client or the user's own shell adds a line to the same file.
        AfterCrashCase{
            "aLineAdded",
            [](const std::string& file) { Shell("echo 'my own line' >> '" + file + "'"); },
            RecoveryOutcome::LeftAlone},
        // Rewritten in place (same inode), shorter than the torn state, longer than the size.
        AfterCrashCase{"rewrittenShorter",
                       [](const std::string& file) {
                           Shell("head -c 100000 /dev/zero | tr '\\0' 'u' > '" + file + "'");
                       },
                       RecoveryOutcome::LeftAlone},
        AfterCrashCase{"rewrittenLonger",
                       [](const std::string& file) {
                           Shell("head -c 20000000 /dev/zero | tr '\\0' 'u' > '" + file + "'");
                       },
                       RecoveryOutcome::LeftAlone},
        // The torn bytes kept, only the seed's first byte changed: the bytes before the
        // recorded size tell the file was rewritten.
        AfterCrashCase{"frontChanged",
                       [](const std::string& file) {
                           Shell("printf 'X' | dd of='" + file +
                                 "' bs=1 seek=20 conv=notrunc status=none");
                       },
                       RecoveryOutcome::LeftAlone}),
    [](const auto& row) { return std::string(row.param.label); });

// Two runs with runtime folders of their own both pass the instance lock. The second run's
// start-up recovery must never cut the first run's append in progress: the journal's own lock
// keeps it out, and it leaves the journal for later.
TEST(SecondRunTest, ARecoveryNeverCutsAnotherRunsAppendInProgress) {
    test::TempFolder folder;
    const std::string journal = folder.path() + "/state/Quorvel/append.journal";
    const std::string file = folder.path() + "/n.txt";
    const std::string output = folder.path() + "/reported";
    WriteFileBytes(file, Seed);
    ASSERT_EQ(::mkdir((folder.path() + "/first").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder.path() + "/second").c_str(), 0700), 0);
    test::ChildProcess first = StartAppends(journal, file, output, folder.path() + "/first");
    int recoveries = 0;
    int busy = 0;
    const auto giveUp = Clock::now() + Patience;
    // A second run starts again and again while the first appends, until it has seen the
    // journal held a few times.
    while ((busy < 3 || recoveries < 10) && Clock::now() < giveUp && first.Running()) {
        const std::optional<std::string> said = test::RunForOutput(
            {APPEND_LOOP_PROGRAM, "--recover", journal},
            test::EnvironmentWith({}, {"XDG_RUNTIME_DIR=" + folder.path() + "/second"}),
            std::chrono::seconds(60));
        ASSERT_TRUE(said.has_value());
        ++recoveries;
        busy += said->find("held by another run") != std::string::npos ? 1 : 0;
        EXPECT_EQ(said->find("was undone"), std::string::npos) << *said;
    }
    first.Kill(SIGKILL);
    ASSERT_TRUE(first.WaitUntil(Clock::now() + Patience).has_value());
    EXPECT_GE(busy, 1) << "no recovery ran during an append";

    // The numbers of the records reported saved; the log's lines share the output.
    int reported = 0;
    const std::string said = ReadFileBytes(output);
    for (std::size_t at = 0; at < said.size();) {
        const std::size_t end = std::min(said.find('\n', at), said.size());
        const std::string_view line = std::string_view(said).substr(at, end - at);
        reported += !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
        at = end + 1;
    }
    const JournalRecovery last = PosixFileSystem(journal).RecoverInterruptedAppend();
    const int whole = WholeRecords(file);
    ASSERT_GE(whole, 0) << "a record was cut or torn; " << DescribeRecovery(last);
    EXPECT_GE(whole, reported) << "a record reported saved was lost; " << DescribeRecovery(last);
}

// A folder mounted somewhere else: a tmpfs, seen through a bind mount that the test unmounts
// and mounts again, as a USB disk or a network share goes and comes back.
class MountedAway {
public:
    explicit MountedAway(const std::string& root) : store_(root + "/store"), seen_(root + "/disk") {
        ::mkdir(store_.c_str(), 0700);
        ::mkdir(seen_.c_str(), 0700);
        if (::mount("quorvel-test", store_.c_str(), "tmpfs", 0, "size=64m") != 0) {
            why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        Attach();
    }
    ~MountedAway() {
        Detach();
        if (mounted_) {
            ::umount2(store_.c_str(), MNT_DETACH);
        }
    }
    void Attach() {
        if (::mount(store_.c_str(), seen_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            why_ = std::string("cannot bind-mount: ") + std::strerror(errno);
        } else {
            attached_ = true;
        }
    }
    void Detach() {
        if (attached_ && ::umount2(seen_.c_str(), MNT_DETACH) == 0) {
            attached_ = false;
        }
    }
    const std::string& why() const { return why_; }
    const std::string& folder() const { return seen_; }

private:
    std::string store_;
    std::string seen_;
    std::string why_;
    bool mounted_ = false;
    bool attached_ = false;
};

// The file's disk is away at the next start: its entry waits, other saves go on, and once
// the disk is back the torn record is cut and the next record starts on its own.
TEST(OutOfReachTest, AnEntryWaitsForItsDiskAndIsJudgedOnceItIsBack) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a disk away needs root";
    }
    test::TempFolder folder;
    MountedAway disk(folder.path());
    if (!disk.why().empty()) {
        GTEST_SKIP() << disk.why();
    }
    const std::string journal = folder.path() + "/state/Quorvel/append.journal";
    const std::string file = disk.folder() + "/n.txt";
    ASSERT_TRUE(KillInTheMiddle(journal, file, folder.path()));
    disk.Detach();
    ASSERT_FALSE(test::PathExists(file));

    PosixFileSystem files(journal);
    const JournalRecovery away = files.RecoverInterruptedAppend();
    EXPECT_EQ(away.outcome, RecoveryOutcome::Unreachable) << DescribeRecovery(away);
    ASSERT_TRUE(StandingJournalEntry(journal).has_value()) << "the waiting entry was dropped";
    // Meanwhile saves to other files go on, protected.
    const std::string other = folder.path() + "/other.txt";
    constexpr std::array<std::string_view, 1> record{"other\r\n"};
    ASSERT_TRUE(files.AppendDurably(other, record).Ok());
    ASSERT_TRUE(files.AppendDurably(other, record).Ok());
    EXPECT_EQ(ReadFileBytes(other), "other\r\nother\r\n");
    EXPECT_TRUE(StandingJournalEntry(journal).has_value());

    disk.Attach();
    ASSERT_TRUE(disk.why().empty()) << disk.why();
    const JournalRecovery back = PosixFileSystem(journal).RecoverInterruptedAppend();
    EXPECT_EQ(back.outcome, RecoveryOutcome::RolledBack) << DescribeRecovery(back);
    EXPECT_EQ(WholeRecords(file), 0);
    EXPECT_FALSE(StandingJournalEntry(journal).has_value());
}

// Gone for good: its folder is there on its own disk, the file is not. The entry goes.
TEST(OutOfReachTest, AnEntryOfADeletedFileIsDropped) {
    test::TempFolder folder;
    const std::string journal = folder.path() + "/state/Quorvel/append.journal";
    const std::string file = folder.path() + "/n.txt";
    ASSERT_TRUE(KillInTheMiddle(journal, file, folder.path()));
    ASSERT_EQ(::unlink(file.c_str()), 0);
    const JournalRecovery recovery = PosixFileSystem(journal).RecoverInterruptedAppend();
    EXPECT_EQ(recovery.outcome, RecoveryOutcome::FileGone) << DescribeRecovery(recovery);
    EXPECT_FALSE(StandingJournalEntry(journal).has_value());
}

} // namespace
} // namespace quorvel
