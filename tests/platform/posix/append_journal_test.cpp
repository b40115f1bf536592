/*
 * Lays out interrupted appends by hand and checks what the next recovery makes of them. An entry
 * is described and recorded while the file still has its old length, then part of the record is
 * written, and a PosixFileSystem on the same journal path has to cut the file back or leave it
 * alone. The order matters, because the entry carries the size to return to. Further tests cover a
 * journal whose slots are all taken, the escaping in the log line and the default journal path.
 */
#include "platform/posix/append_journal.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvel {
namespace {

using test::PathExists;
using test::ReadFileBytes;
using test::WriteFileBytes;

// 14 bytes long, so the journal holds "size 14"; the journalSizeAltered case searches for exactly
// that text.
constexpr char Kept[] = "whole record\r\n";
constexpr char Record[] = "half a record\r\n";
// The first 10 of the 15 bytes of Record, as a write that stopped half way leaves them.
constexpr char Torn[] = "half a rec";

// A crash in the middle of an append, laid out by hand: the journal written before the first
// byte, then part of the record.
class AppendJournalTest : public testing::Test {
protected:
    // The entry has to be described before the torn bytes are added: at that point the file holds
    // 14 bytes, afterwards 24. ASSERT cannot be used in a constructor, hence the EXPECT.
    AppendJournalTest() {
        WriteFileBytes(file_, Kept);
        const std::array<std::string_view, 1> record{Record};
        entry_ = DescribeAppendAt(file_, record);
        // The journal object is a temporary, so the recovery under test has nothing but the
        // journal on disk to go by.
        EXPECT_EQ(AppendJournal(journal_).Record(entry_), 0);
        // The file is rewritten in place and keeps its inode; with another inode the recovery
        // would report FileReplaced.
        WriteFileBytes(file_, std::string(Kept) + Torn);
    }

    // Must be declared first, since the two paths below are built from it.
    test::TempFolder folder_;
    const std::string file_ = folder_.path() + "/n.txt";
    // The fixture does not create state/Quorvel; the journal has to make the folders itself.
    const std::string journal_ = folder_.path() + "/state/Quorvel/append.journal";
    JournalEntry entry_;
};

TEST_F(AppendJournalTest, ATornRecordIsCutBackAndTheJournalGoes) {
    PosixFileSystem files(journal_);
    const JournalRecovery recovery = files.RecoverInterruptedAppend();
    EXPECT_EQ(recovery.outcome, RecoveryOutcome::RolledBack);
    EXPECT_EQ(recovery.path, file_);
    // The view counts 10 characters; sizeof would count the closing zero as well and give 11. The
    // file goes from 24 bytes back to 14.
    EXPECT_EQ(recovery.removedSize, std::string_view(Torn).size());
    EXPECT_EQ(ReadFileBytes(file_), Kept);
    EXPECT_FALSE(PathExists(journal_));
    // Once is enough: nothing is left to undo.
    EXPECT_EQ(files.RecoverInterruptedAppend().outcome, RecoveryOutcome::NoJournal);
}

// The next append must not be glued to a torn record, even when the start-up did not run the
// recovery: it undoes the leftover first, on that file only.
TEST_F(AppendJournalTest, TheNextAppendUndoesALeftoverFirst) {
    PosixFileSystem files(journal_);
    const std::string other = folder_.path() + "/other.txt";
    WriteFileBytes(other, "other\r\n");
    // The two pieces make up one record, "next" and its line end.
    constexpr std::array<std::string_view, 2> record{"next", "\r\n"};
    // An append to a different file is already enough to cut the torn record out of file_, while
    // other.txt only grows by its own record.
    ASSERT_TRUE(files.AppendDurably(other, record).Ok());
    EXPECT_EQ(ReadFileBytes(file_), Kept);
    EXPECT_EQ(ReadFileBytes(other), "other\r\nnext\r\n");
    ASSERT_TRUE(files.AppendDurably(file_, record).Ok());
    EXPECT_EQ(ReadFileBytes(file_), std::string(Kept) + "next\r\n");
}

struct LeftAloneCase {
    const char* label;
    // The paths are handed in because they are protected members of the fixture, which a lambda
    // outside the class cannot reach.
    std::function<void(AppendJournalTest&, const std::string& file, const std::string& journal)>
        change;
    RecoveryOutcome outcome;
    std::string fileBytes; // what the journal's file must still hold; "-" when it is gone
    friend void PrintTo(const LeftAloneCase& c, std::ostream* out) { *out << c.label; }
};

class JournalLeftAloneTest : public AppendJournalTest,
                             public testing::WithParamInterface<LeftAloneCase> {};

// Earlier records are never touched, nor any file but the journal's own; the journal goes.
TEST_P(JournalLeftAloneTest, TouchesNothingAndRemovesTheJournal) {
    GetParam().change(*this, file_, journal_);
    const JournalRecovery recovery = PosixFileSystem(journal_).RecoverInterruptedAppend();
    EXPECT_EQ(recovery.outcome, GetParam().outcome) << DescribeRecovery(recovery);
    if (GetParam().fileBytes == "-") {
        EXPECT_FALSE(PathExists(file_));
    } else {
        EXPECT_EQ(ReadFileBytes(file_), GetParam().fileBytes);
    }
    // Holds only because each case's change calls WithAnother; a new row that leaves it out fails
    // here. The text is 30 bytes long, so a cut to the recorded 14 bytes that hit the wrong file
    // would show.
    EXPECT_EQ(ReadFileBytes(folder_.path() + "/another.txt"), "another file, longer than kept");
    EXPECT_FALSE(PathExists(journal_));
}

std::string WithAnother(const std::string& file) {
    // Puts the bystander in the same folder as the journal's file, under the name the test body
    // reads back.
    const std::string another = file.substr(0, file.rfind('/')) + "/another.txt";
    WriteFileBytes(another, "another file, longer than kept");
    return another;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalLeftAloneTest,
    testing::Values(LeftAloneCase{"noLongerThanBefore",
                                  [](auto&, const std::string& file, const std::string&) {
                                      WithAnother(file);
                                      // Five bytes are fewer than the recorded 14, so there is no
                                      // tail to remove.
                                      WriteFileBytes(file, "short");
                                  },
                                  RecoveryOutcome::NothingToUndo, "short"},
                    LeftAloneCase{"fileGone",
                                  [](auto&, const std::string& file, const std::string&) {
                                      WithAnother(file);
                                      ::unlink(file.c_str());
                                  },
                                  RecoveryOutcome::FileGone, "-"},
                    // Another file moved to the path: same name, other inode.
                    LeftAloneCase{"fileReplaced",
                                  [](auto&, const std::string& file, const std::string&) {
                                      const std::string another = WithAnother(file);
                                      // The new file is made while the old one still exists, so
                                      // the two cannot share an inode number. It is longer than 14
                                      // bytes, so by length alone it would be cut; only its
                                      // identity tells it apart.
                                      WriteFileBytes(file + ".new",
                                                     "a new file, longer than before");
                                      ::rename((file + ".new").c_str(), file.c_str());
                                  },
                                  RecoveryOutcome::FileReplaced, "a new file, longer than before"},
                    // A link at the path to another file: the journal never follows it there.
                    LeftAloneCase{"linkToAnotherFile",
                                  [](auto&, const std::string& file, const std::string&) {
                                      const std::string another = WithAnother(file);
                                      // symlink fails when the path already exists, so the old
                                      // file goes first.
                                      ASSERT_EQ(::unlink(file.c_str()), 0);
                                      ASSERT_EQ(::symlink(another.c_str(), file.c_str()), 0);
                                  },
                                  RecoveryOutcome::FileReplaced, "another file, longer than kept"},
                    LeftAloneCase{"journalGarbage",
                                  [](auto&, const std::string& file, const std::string& journal) {
                                      WithAnother(file);
                                      // Without a readable entry there is no size to return to, so
                                      // the torn bytes stay in the file and only the journal is
                                      // removed.
                                      WriteFileBytes(journal, "\x01\x02 not a journal");
                                  },
                                  RecoveryOutcome::JournalDamaged, std::string(Kept) + Torn},
                    LeftAloneCase{"journalEmpty",
                                  [](auto&, const std::string& file, const std::string& journal) {
                                      WithAnother(file);
                                      WriteFileBytes(journal, "");
                                  },
                                  RecoveryOutcome::JournalDamaged, std::string(Kept) + Torn},
                    LeftAloneCase{"journalCutShort",
                                  [](auto&, const std::string& file, const std::string& journal) {
                                      WithAnother(file);
                                      const std::string bytes = ReadFileBytes(journal);
                                      // Keeps the first half, which loses the check at the
                                      // journal's end.
                                      WriteFileBytes(journal, bytes.substr(0, bytes.size() / 2));
                                  },
                                  RecoveryOutcome::JournalDamaged, std::string(Kept) + Torn},
                    // One digit of the size changed: the check line catches it.
                    LeftAloneCase{"journalSizeAltered",
                                  [](auto&, const std::string& file, const std::string& journal) {
                                      WithAnother(file);
                                      std::string bytes = ReadFileBytes(journal);
                                      const auto at = bytes.find("size 14\n");
                                      ASSERT_NE(at, std::string::npos) << bytes;
                                      // Offset 6 is the second digit: five characters for "size "
                                      // and one for the 1. The entry then says 10 instead of 14,
                                      // and believing it would cut four bytes off the whole
                                      // record.
                                      bytes[at + 6] = '0';
                                      WriteFileBytes(journal, bytes);
                                  },
                                  RecoveryOutcome::JournalDamaged, std::string(Kept) + Torn},
                    LeftAloneCase{"journalIsAPipe",
                                  [](auto&, const std::string& file, const std::string& journal) {
                                      WithAnother(file);
                                      ::unlink(journal.c_str());
                                      // Opening a pipe for reading normally waits for a writer, so
                                      // that the recovery returns at all is part of what is
                                      // tested.
                                      ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
                                  },
                                  RecoveryOutcome::JournalDamaged, std::string(Kept) + Torn}),
    [](const auto& row) { return std::string(row.param.label); });

// Entries whose files are out of reach wait, each in a slot of its own; once every slot waits,
// a save goes on without the journal's protection and says why, rather than being refused.
TEST(AppendJournalSlotsTest, WhenEveryEntryWaitsASaveGoesUnprotected) {
    test::TempFolder folder;
    const std::string journal = folder.path() + "/state/Quorvel/append.journal";
    const std::string away = folder.path() + "/away";
    ASSERT_EQ(::mkdir(away.c_str(), 0700), 0);
    constexpr std::array<std::string_view, 1> record{"record\r\n"};
    for (std::size_t n = 0; n < AppendJournal::SlotCount; ++n) {
        const std::string file = away + "/" + std::to_string(n) + ".txt";
        WriteFileBytes(file, Kept);
        // Recorded while the file is still 14 bytes long; the next line makes it 17.
        ASSERT_EQ(AppendJournal(journal).Record(DescribeAppendAt(file, record)), 0) << n;
        WriteFileBytes(file, std::string(Kept) + "rec");
    }
    // Moving the whole folder makes each recorded path unresolvable, which counts as Unreachable.
    // In the fileGone case above the folder is still there and only the file is missing, which
    // gives FileGone.
    ASSERT_EQ(::rename(away.c_str(), (folder.path() + "/moved").c_str()), 0);
    std::vector<std::string> said;
    // The callback holds a reference to said, so said must be declared first and outlive files.
    PosixFileSystem files(journal, [&said](const std::string& line) { said.push_back(line); });
    const std::vector<JournalRecovery> waiting = files.RecoverInterruptedAppends();
    ASSERT_EQ(waiting.size(), AppendJournal::SlotCount);
    for (const JournalRecovery& entry : waiting) {
        EXPECT_EQ(entry.outcome, RecoveryOutcome::Unreachable) << DescribeRecovery(entry);
    }
    const std::string other = folder.path() + "/other.txt";
    // Every slot is taken, yet the append must succeed; it also creates other.txt, which did not
    // exist.
    ASSERT_TRUE(files.AppendDurably(other, record).Ok());
    EXPECT_EQ(ReadFileBytes(other), "record\r\n");
    std::string all;
    for (const std::string& line : said) {
        all += line + "\n";
    }
    // The message spells out the slot count, so changing SlotCount from 8 breaks this text as well
    // as the 7.txt check at the end. The lines are joined because it does not matter which of them
    // carries the text.
    EXPECT_NE(all.find("all 8 of its entries wait"), std::string::npos) << all;
    // Back in reach, every torn record goes and the slots are free again.
    ASSERT_EQ(::rename((folder.path() + "/moved").c_str(), away.c_str()), 0);
    for (const JournalRecovery& entry : PosixFileSystem(journal).RecoverInterruptedAppends()) {
        EXPECT_EQ(entry.outcome, RecoveryOutcome::RolledBack) << DescribeRecovery(entry);
    }
    // The loop above would pass on an empty list, so one file is checked directly: the last of 0
    // to 7, back from 17 bytes to 14.
    EXPECT_EQ(ReadFileBytes(away + "/7.txt"), Kept);
}

// The folder text may hold control characters; the log line must not pass them on.
TEST(DescribeRecoveryTest, NamesTheFileWithControlBytesEscaped) {
    JournalRecovery recovery;
    recovery.outcome = RecoveryOutcome::RolledBack;
    // Holds an escape sequence that clears a terminal and a line feed that would split the log
    // line in two.
    recovery.path = "/save/\x1b[2Jname\n.txt";
    recovery.keptSize = 14;
    recovery.removedSize = 10;
    const std::string line = DescribeRecovery(recovery);
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // Each control byte becomes four visible characters with upper-case hex digits, 0x1B as \x1B
    // and 0x0A as \x0A, while the printable rest stays as it is.
    EXPECT_NE(line.find("/save/\\x1B[2Jname\\x0A.txt"), std::string::npos) << line;
    EXPECT_NE(line.find("10 bytes"), std::string::npos) << line;
}

TEST(AppendJournalPathTest, LivesInTheStateFolder) {
    // Copied into a string at once, because the pointer from getenv may not survive the setenv
    // calls below.
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::setenv("XDG_STATE_HOME", "/somewhere/state", 1);
    // An absolute XDG_STATE_HOME is used as the base folder.
    EXPECT_EQ(DefaultAppendJournalPath(), "/somewhere/state/Quorvel/append.journal");
    ::setenv("XDG_STATE_HOME", "relative/is/ignored", 1);
    ::setenv("HOME", "/home/user", 1);
    // A relative value is passed over, and the path falls back to .local/state under HOME.
    EXPECT_EQ(DefaultAppendJournalPath(), "/home/user/.local/state/Quorvel/append.journal");
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", home.c_str(), 1);
}

} // namespace
} // namespace quorvel
