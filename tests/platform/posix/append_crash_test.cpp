// A crash stops an append at every step in turn, laid out by hand on the real journal and file:
// the next start must find the file as before or holding the whole record, never a torn one.
#include "platform/posix/append_journal.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace quorvel {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

constexpr std::string_view Kept = "kept record\r\n";
constexpr std::string_view Whole = "the new record\r\n";

// A write a power cut tore: the first `landed` bytes of `written` over the old bytes.
std::string Torn(const std::string& old, const std::string& written, std::size_t landed) {
    std::string bytes = old;
    bytes.replace(0, landed, written.substr(0, landed));
    return bytes;
}

// Members public: each crash case below lays out its own state through them.
class AppendCrashTest : public testing::Test {
public:
    AppendCrashTest() {
        WriteFileBytes(file_, std::string(Kept));
        const std::array<std::string_view, 1> record{Whole};
        entry_ = DescribeAppendAt(file_, record);
        EXPECT_EQ(journal_.Open(), 0);
        clear_ = ReadFileBytes(journal_.path());
    }

    // The journal's bytes with the entry recorded, the journal then set back to `before`.
    std::string EntryBytes(const std::string& before) {
        EXPECT_EQ(journal_.Record(entry_), 0);
        const std::string bytes = ReadFileBytes(journal_.path());
        WriteFileBytes(journal_.path(), before);
        return bytes;
    }
    void Append(std::string_view bytes) {
        WriteFileBytes(file_, ReadFileBytes(file_) + std::string(bytes));
    }

    test::TempFolder folder_;
    const std::string file_ = folder_.path() + "/n.txt";
    AppendJournal journal_{folder_.path() + "/state/Quorvel/append.journal"};
    JournalEntry entry_;
    std::string clear_;
};

struct CrashCase {
    const char* label;
    void (*stop)(AppendCrashTest&);
    RecoveryOutcome outcome;
    bool recordKept; // the whole record stays; otherwise the file is as before the append
    friend void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.label; }
};

class AppendCrashAtStepTest : public AppendCrashTest,
                              public testing::WithParamInterface<CrashCase> {};

TEST_P(AppendCrashAtStepTest, LeavesTheFileAsBeforeOrWithTheWholeRecord) {
    GetParam().stop(*this);
    PosixFileSystem files(journal_.path());
    const JournalRecovery recovery = files.RecoverInterruptedAppend();
    EXPECT_EQ(recovery.outcome, GetParam().outcome) << DescribeRecovery(recovery);
    EXPECT_EQ(ReadFileBytes(file_),
              std::string(Kept) + (GetParam().recordKept ? std::string(Whole) : std::string()));
    EXPECT_FALSE(StandingJournalEntry(journal_.path()).has_value());
    // Whatever the crash left, the next record is one of its own.
    constexpr std::array<std::string_view, 1> next{"next\r\n"};
    ASSERT_TRUE(files.AppendDurably(file_, next).Ok());
    EXPECT_EQ(ReadFileBytes(file_),
              std::string(Kept) + (GetParam().recordKept ? std::string(Whole) : "") + "next\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AppendCrashAtStepTest,
    testing::Values(
        CrashCase{"beforeTheEntry", [](AppendCrashTest&) {}, RecoveryOutcome::NoJournal, false},
        // Only the first sector of the entry landed: its check, at the journal's end, did not.
        CrashCase{"whileTheEntryIsWritten",
                  [](AppendCrashTest& c) {
                      WriteFileBytes(c.journal_.path(),
                                     Torn(c.clear_, c.EntryBytes(c.clear_), 512));
                  },
                  RecoveryOutcome::JournalDamaged, false},
        // The later sectors landed, the front did not: the journal still reads clear.
        CrashCase{"whileTheEntryIsWrittenFrontLast",
                  [](AppendCrashTest& c) {
                      WriteFileBytes(c.journal_.path(),
                                     Torn(c.EntryBytes(c.clear_), c.clear_, 512));
                  },
                  RecoveryOutcome::NoJournal, false},
        CrashCase{"afterTheEntry",
                  [](AppendCrashTest& c) { EXPECT_EQ(c.journal_.Record(c.entry_), 0); },
                  RecoveryOutcome::NothingToUndo, false},
        CrashCase{"inTheMiddleOfTheAppend",
                  [](AppendCrashTest& c) {
                      EXPECT_EQ(c.journal_.Record(c.entry_), 0);
                      c.Append(Whole.substr(0, 5));
                  },
                  RecoveryOutcome::RolledBack, false},
        CrashCase{"afterTheAppendBeforeTheClear",
                  [](AppendCrashTest& c) {
                      EXPECT_EQ(c.journal_.Record(c.entry_), 0);
                      c.Append(Whole);
                  },
                  RecoveryOutcome::RolledBack, false},
        // The clear tore inside its own line: neither clear nor an entry, so nothing is cut.
        CrashCase{"whileTheClearIsWritten",
                  [](AppendCrashTest& c) {
                      EXPECT_EQ(c.journal_.Record(c.entry_), 0);
                      c.Append(Whole);
                      const std::string entry = ReadFileBytes(c.journal_.path());
                      WriteFileBytes(c.journal_.path(), Torn(entry, c.clear_, 28));
                  },
                  RecoveryOutcome::JournalDamaged, true},
        CrashCase{"afterTheClear",
                  [](AppendCrashTest& c) {
                      EXPECT_EQ(c.journal_.Record(c.entry_), 0);
                      c.Append(Whole);
                      EXPECT_EQ(c.journal_.Clear(), 0);
                  },
                  RecoveryOutcome::NoJournal, true}),
    [](const auto& row) { return std::string(row.param.label); });

// The earlier form of the journal, as the version before wrote it at a crash: one file per
// append, its check line unpadded. Such a file is still read, and never misread; having no
// proof of its record, it never cuts a file that grew.
std::string OneFilePerAppendJournal(const JournalEntry& entry, char sizeDigitOverride) {
    std::string text = "quorvel append journal 1\n";
    text += "device " + std::to_string(entry.device) + "\n";
    text += "inode " + std::to_string(entry.inode) + "\n";
    text += "size " + std::to_string(entry.size) + "\n";
    text += "path " + std::to_string(entry.path.size()) + " " + entry.path + "\n";
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a, 64 bits
    for (const char byte : text) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    if (sizeDigitOverride != 0) {
        text[text.find("size ") + 5] = sizeDigitOverride;
    }
    return text + "check " + std::to_string(hash) + "\n";
}

struct OldFormCase {
    const char* label;
    char sizeDigitOverride; // 0: the journal as written
    RecoveryOutcome outcome;
    friend void PrintTo(const OldFormCase& c, std::ostream* out) { *out << c.label; }
};

class OldFormJournalTest : public AppendCrashTest,
                           public testing::WithParamInterface<OldFormCase> {};

TEST_P(OldFormJournalTest, IsRecoveredOrTouchesNothing) {
    const std::string path = folder_.path() + "/old/append.journal";
    ASSERT_EQ(::mkdir((folder_.path() + "/old").c_str(), 0700), 0);
    WriteFileBytes(path, OneFilePerAppendJournal(entry_, GetParam().sizeDigitOverride));
    Append("torn rec");
    PosixFileSystem files(path);
    const JournalRecovery recovery = files.RecoverInterruptedAppend();
    EXPECT_EQ(recovery.outcome, GetParam().outcome) << DescribeRecovery(recovery);
    EXPECT_EQ(ReadFileBytes(file_), GetParam().outcome == RecoveryOutcome::RolledBack
                                        ? std::string(Kept)
                                        : std::string(Kept) + "torn rec");
    EXPECT_FALSE(test::PathExists(path));
    EXPECT_EQ(files.RecoverInterruptedAppend().outcome, RecoveryOutcome::NoJournal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldFormJournalTest,
    testing::Values(OldFormCase{"asWritten", 0, RecoveryOutcome::LeftAlone},
                    // "size 13" read as "size 03" would cut a saved record: the check refuses.
                    OldFormCase{"sizeAltered", '0', RecoveryOutcome::JournalDamaged}),
    [](const auto& row) { return std::string(row.param.label); });

} // namespace
} // namespace quorvel
