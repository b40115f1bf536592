#include "platform/win32/win32_append_journal.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_journal_path.h"
#include "platform/win32/win32_program_folder.h"
#include "platform/win32/win32_recovery_text.h"
#include "tests/platform/win32/win32_child_process.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {
namespace {

using test::ReadBytes;

// Bytes a text reader would stumble on: the recovery must keep them exactly.
const std::string Kept("whole record\r\n\0\xFF", 16);
constexpr std::string_view Torn = "half a rec";
// At 30 bytes this is longer than the 16 of Kept, so a rollback applied to the wrong file would
// cut it and be seen.
constexpr std::string_view Another = "another file, longer than kept";

// Replaces the whole content but keeps an existing file's identity. A failed ASSERT leaves only
// this helper; the calling test runs on, marked as failed.
void WriteBytes(const std::wstring& path, std::string_view bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
}

std::wstring LongForm(const std::filesystem::path& path) {
    // The prefix lifts the MAX_PATH limit and also turns off path normalization, so the path given
    // must be absolute and use backslashes.
    return L"\\\\?\\" + path.wstring();
}

// A crash in the middle of an append, laid out by hand: the journal written before the first
// byte, then part of the record. `name` may name folders, which are made.
struct TornAppend {
    TornAppend(const test::Win32TempFolder& folder, const std::wstring& name)
        : file(LongForm(folder.path()) + L"\\" + name),
          journal(LongForm(folder.path() / L"state" / L"Quorvel" / L"append.journal")),
          another(LongForm(folder.path() / L"another.txt")) {
        for (std::size_t at = file.find(L'\\', LongForm(folder.path()).size() + 1);
             at != std::wstring::npos; at = file.find(L'\\', at + 1)) {
            EXPECT_TRUE(::CreateDirectoryW(file.substr(0, at).c_str(), nullptr)) << at;
        }
        WriteBytes(another, Another);
        WriteBytes(file, Kept);
        {
            const Win32Handle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                   nullptr));
            EXPECT_TRUE(handle.Valid());
            Win32JournalEntry entry;
            const std::array<std::string_view, 1> record{"half a record\r\n"};
            EXPECT_EQ(ReadJournalEntry(handle.get(), file, record, entry), 0U);
            EXPECT_EQ(entry.size, Kept.size());
            EXPECT_EQ(Win32AppendJournal(journal).Record(entry), 0U);
        }
        WriteBytes(file, Kept + std::string(Torn));
    }

    std::wstring file;
    std::wstring journal;
    std::wstring another;
};

struct RecoveryCase {
    const char* label;
    std::wstring name;
    // Runs after the torn append is laid out and before the recovery, to make the one difference
    // the case is about.
    std::function<void(const TornAppend&)> change;
    RecoveryOutcome outcome;
    std::string fileBytes; // what the journal's file must hold afterwards; "-" when it is gone
    friend void PrintTo(const RecoveryCase& c, std::ostream* out) { *out << c.label; }
};

class Win32JournalRecoveryTest : public testing::TestWithParam<RecoveryCase> {
protected:
    test::Win32TempFolder folder_;
};

// Only a file grown past its recorded size is touched, and only back to exactly that size;
// no other file ever is. The journal is cleared either way, so once is enough.
TEST_P(Win32JournalRecoveryTest, UndoesOnlyWhatTheInterruptedAppendAdded) {
    const TornAppend torn(folder_, GetParam().name);
    GetParam().change(torn);
    Win32FileSystem files(torn.journal);
    const Win32JournalRecovery recovery = files.RecoverInterruptedAppend();
    EXPECT_EQ(recovery.outcome, GetParam().outcome) << DescribeWin32Recovery(recovery);
    if (GetParam().fileBytes == "-") {
        EXPECT_EQ(::GetFileAttributesW(torn.file.c_str()), INVALID_FILE_ATTRIBUTES);
    } else {
        EXPECT_EQ(ReadBytes(torn.file), GetParam().fileBytes);
    }
    // Only a rollback has sizes to report: 16 bytes kept and 10 removed.
    if (recovery.outcome == RecoveryOutcome::RolledBack) {
        EXPECT_EQ(recovery.keptSize, Kept.size());
        EXPECT_EQ(recovery.removedSize, Torn.size());
        EXPECT_EQ(recovery.path, torn.file);
    }
    EXPECT_EQ(ReadBytes(torn.another), Another);
    // Asked again, the recovery must find no journal, also after an outcome such as JournalDamaged
    // or FileGone.
    EXPECT_EQ(files.RecoverInterruptedAppend().outcome, RecoveryOutcome::NoJournal);
}

void NoChange(const TornAppend&) {}

std::string JournalBytes(const TornAppend& torn) {
    return ReadBytes(std::filesystem::path(torn.journal));
}

// Built from Kept during start-up. Objects in one source file are initialized from top to bottom,
// so this must stay below Kept.
const std::string WithTorn = Kept + std::string(Torn);
const std::wstring Plain = L"n.txt";
const std::wstring Cyrillic = L"\u0437\u0430\u043c\u0435\u0442\u043a\u0438\\"
                              L"\u0437\u0430\u043c\u0435\u0442\u043a\u0430.txt";
// Far beyond MAX_PATH (260): six folders of sixty characters.
const std::wstring Deep = [] {
    std::wstring name;
    for (int depth = 0; depth < 6; ++depth) {
        // Each turn adds 61 characters with the separator, so the name alone comes to 6 * 61 + 5 =
        // 371.
        name += std::wstring(60, L'd') + L"\\";
    }
    return name + L"n.txt";
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, Win32JournalRecoveryTest,
    testing::Values(
        RecoveryCase{
            "noJournal", Plain,
            [](const TornAppend& torn) { ASSERT_TRUE(::DeleteFileW(torn.journal.c_str())); },
            RecoveryOutcome::NoJournal, WithTorn},
        RecoveryCase{"noLongerThanRecorded", Plain,
                     [](const TornAppend& torn) { WriteBytes(torn.file, "short"); },
                     RecoveryOutcome::NothingToUndo, "short"},
        RecoveryCase{"grown", Plain, NoChange, RecoveryOutcome::RolledBack, Kept},
        // Another program (an editor, a sync client) added a line after the crash: the bytes
        // past the recorded size are no longer a start of the record, so nothing is cut.
        RecoveryCase{
            "aLineAddedAfterTheCrash", Plain,
            [](const TornAppend& torn) { WriteBytes(torn.file, WithTorn + "my own line\r\n"); },
            RecoveryOutcome::LeftAlone, WithTorn + "my own line\r\n"},
        // Rewritten in place, longer than recorded: the bytes before the size changed.
        RecoveryCase{"rewrittenInPlace", Plain,
                     [](const TornAppend& torn) {
                         WriteBytes(torn.file, "rewritten from the start, and longer");
                     },
                     RecoveryOutcome::LeftAlone, "rewritten from the start, and longer"},
        RecoveryCase{"grownCyrillic", Cyrillic, NoChange, RecoveryOutcome::RolledBack, Kept},
        RecoveryCase{"grownBeyondMaxPath", Deep, NoChange, RecoveryOutcome::RolledBack, Kept},
        RecoveryCase{"fileGone", Plain,
                     [](const TornAppend& torn) { ASSERT_TRUE(::DeleteFileW(torn.file.c_str())); },
                     RecoveryOutcome::FileGone, "-"},
        // Another file moved to the path: same name, other file index.
        RecoveryCase{"fileReplaced", Plain,
                     [](const TornAppend& torn) {
                         WriteBytes(torn.file + L".new", "a new file, longer than before");
                         ASSERT_TRUE(::MoveFileExW((torn.file + L".new").c_str(), torn.file.c_str(),
                                                   MOVEFILE_REPLACE_EXISTING));
                     },
                     RecoveryOutcome::FileReplaced, "a new file, longer than before"},
        RecoveryCase{
            "journalGarbage", Plain,
            [](const TornAppend& torn) { WriteBytes(torn.journal, "\x01\x02 not a journal"); },
            RecoveryOutcome::JournalDamaged, WithTorn},
        RecoveryCase{"journalEmpty", Plain,
                     [](const TornAppend& torn) { WriteBytes(torn.journal, ""); },
                     RecoveryOutcome::JournalDamaged, WithTorn},
        RecoveryCase{"journalCutShort", Plain,
                     [](const TornAppend& torn) {
                         const std::string bytes = JournalBytes(torn);
                         WriteBytes(torn.journal, bytes.substr(0, bytes.size() / 2));
                     },
                     RecoveryOutcome::JournalDamaged, WithTorn},
        // One digit of the size changed: the check line catches it.
        RecoveryCase{"journalSizeAltered", Plain,
                     [](const TornAppend& torn) {
                         std::string bytes = JournalBytes(torn);
                         const auto at = bytes.find("size 16\n");
                         ASSERT_NE(at, std::string::npos) << bytes;
                         bytes[at + 5] = '0';
                         WriteBytes(torn.journal, bytes);
                     },
                     RecoveryOutcome::JournalDamaged, WithTorn}),
    [](const auto& row) { return std::string(row.param.label); });

struct CrashCase {
    const char* label;
    int tornBytes; // how much of the record the child wrote before it was terminated
    RecoveryOutcome outcome;
    friend void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.label; }
};

class Win32AppendCrashTest : public testing::TestWithParam<CrashCase> {};

// A real process ended by TerminateProcess in the middle of an append: the next start gives the
// file back byte for byte, and the next record starts on its own.
TEST_P(Win32AppendCrashTest, TheRecoveryRestoresTheFileByteForByte) {
    const test::Win32TempFolder folder;
    const std::filesystem::path file =
        folder.path() / L"\u0437\u0430\u043c\u0435\u0442\u043a\u0430.txt";
    const std::filesystem::path journal = folder.path() / L"state" / L"append.journal";
    const std::filesystem::path marker = folder.path() / L"appending";
    WriteBytes(file.wstring(), Kept);
    const std::filesystem::path program =
        test::FromUtf8(Win32ProgramFolder()) / TORN_APPEND_PROGRAM;
    // The order is the one torn_append reads: journal, file, count of bytes, marker. The paths are
    // quoted because a temp folder's path may contain spaces.
    const std::wstring commandLine =
        L"\"" + program.wstring() + L"\" \"" + journal.wstring() + L"\" \"" + file.wstring() +
        L"\" " + std::to_wstring(GetParam().tornBytes) + L" \"" + marker.wstring() + L"\"";
    const test::Win32ChildProcess child = test::StartChildProcess(program, commandLine);
    ASSERT_TRUE(child.process.Valid()) << child.error;
    // Generous: wine may take long to start a process on a loaded machine.
    for (int wait = 0; wait < 6000 && !std::filesystem::exists(marker); ++wait) {
        DWORD exitCode = 0;
        // The wait is both the pause between looks at the marker and the check that the child
        // still lives; 6000 turns of 20 ms give it about two minutes. The child's exit codes
        // differ by step, so the one printed tells how far it got.
        ASSERT_NE(::WaitForSingleObject(child.process.get(), 20), WAIT_OBJECT_0)
            << "the child ended by itself: "
            << (::GetExitCodeProcess(child.process.get(), &exitCode) ? exitCode : 0U);
    }
    // The child makes the marker only after its bytes are written and flushed, so from here on the
    // append is known to be torn.
    ASSERT_TRUE(std::filesystem::exists(marker));
    ASSERT_TRUE(::TerminateProcess(child.process.get(), 9));
    // TerminateProcess returns before the process is gone. Its open handle to the file is closed
    // only as it ends, and the recovery must not meet it.
    ASSERT_EQ(::WaitForSingleObject(child.process.get(), 120000), WAIT_OBJECT_0);
    // Shows that the tear is real before it is undone: in the larger case the file has 16 + 100000
    // = 100016 bytes.
    ASSERT_EQ(std::filesystem::file_size(file), Kept.size() + GetParam().tornBytes);

    // A new object on the same journal path stands for the next start of the program; what it
    // knows of the append comes from the disk.
    Win32FileSystem files(journal.wstring());
    const Win32JournalRecovery recovery = files.RecoverInterruptedAppend();
    EXPECT_EQ(recovery.outcome, GetParam().outcome) << DescribeWin32Recovery(recovery);
    EXPECT_EQ(ReadBytes(file), Kept);
    // Two pieces given in one call must end up as one unbroken record.
    const std::array<std::string_view, 2> next{"next", "\r\n"};
    ASSERT_TRUE(files.AppendDurably(test::Win32TempFolder::Utf8(file), next).Ok());
    EXPECT_EQ(ReadBytes(file), Kept + "next\r\n");
}

// With 0 bytes the journal is written but the file has not grown, so there is nothing to cut. The
// other case leaves far more behind than the record it follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Win32AppendCrashTest,
    testing::Values(CrashCase{"beforeTheFirstByte", 0, RecoveryOutcome::NothingToUndo},
                    CrashCase{"inTheRecord", 100000, RecoveryOutcome::RolledBack}),
    [](const auto& row) { return std::string(row.param.label); });

class Win32JournalAppendTest : public testing::Test {
protected:
    FileStatus Append(const std::filesystem::path& file, std::string_view text) {
        // The array and the text it views live until the call returns.
        const std::array<std::string_view, 1> pieces{text};
        return files_.AppendDurably(test::Win32TempFolder::Utf8(file), pieces);
    }

    // The order of these members matters: the two paths are built from folder_, and files_ from
    // journal_. The folder is destroyed last, after files_.
    test::Win32TempFolder folder_;
    const std::filesystem::path file_ = folder_.path() / L"n.txt";
    const std::wstring journal_ = (folder_.path() / L"state" / L"append.journal").wstring();
    Win32FileSystem files_{journal_};
};

// A finished append leaves nothing for a later start to undo: the record stays.
TEST_F(Win32JournalAppendTest, AFinishedAppendClearsTheJournal) {
    // The file does not exist yet, so the first append also has to create it; the second finds a
    // journal already used once.
    ASSERT_TRUE(Append(file_, Kept).Ok());
    ASSERT_TRUE(Append(file_, "second\r\n").Ok());
    // Clearing does not delete the journal: the file is still there and must read as holding no
    // entry.
    ASSERT_TRUE(std::filesystem::exists(journal_));
    const Win32JournalRecovery recovery = Win32AppendJournal(journal_).Recover();
    EXPECT_EQ(recovery.outcome, RecoveryOutcome::NoJournal) << DescribeWin32Recovery(recovery);
    EXPECT_EQ(ReadBytes(file_), Kept + "second\r\n");
}

// A journal that cannot be used never fails the save: the text file itself is fine. The log
// says once what is wrong with the journal and where, and never blames the text file.
TEST(Win32JournalNeverVetoesTest, AnAppendThatCannotBeJournalledStillSaves) {
    test::Win32TempFolder folder;
    const std::filesystem::path file = folder.path() / L"n.txt";
    const std::wstring journal = (folder.path() / L"state" / L"append.journal").wstring();
    WriteBytes((folder.path() / L"state").wstring(), "a file where the journal's folder goes");
    std::vector<std::string> said;
    Win32FileSystem files(journal, [&said](const std::string& line) { said.push_back(line); });
    const std::array<std::string_view, 1> record{"new file\r\n"};
    ASSERT_TRUE(files.AppendDurably(test::Win32TempFolder::Utf8(file), record).Ok());
    ASSERT_TRUE(files.AppendDurably(test::Win32TempFolder::Utf8(file), record).Ok());
    EXPECT_EQ(ReadBytes(file), "new file\r\nnew file\r\n");
    ASSERT_EQ(said.size(), 1U);
    EXPECT_NE(said[0].find("append.journal"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("without its protection"), std::string::npos) << said[0];
    EXPECT_EQ(said[0].find("n.txt"), std::string::npos) << said[0];
}

// The file's folder is away (a disk or a share not there yet): its entry waits, other saves
// go on meanwhile, and once the folder is back the torn record is cut.
TEST(Win32OutOfReachTest, AnEntryWaitsForItsFolderAndIsJudgedOnceItIsBack) {
    test::Win32TempFolder folder;
    const TornAppend torn(folder, L"away\\n.txt");
    const std::wstring away = LongForm(folder.path() / L"away");
    const std::wstring moved = LongForm(folder.path() / L"moved");
    ASSERT_TRUE(::MoveFileExW(away.c_str(), moved.c_str(), 0));
    Win32FileSystem files(torn.journal);
    const Win32JournalRecovery gone = files.RecoverInterruptedAppend();
    EXPECT_EQ(gone.outcome, RecoveryOutcome::Unreachable) << DescribeWin32Recovery(gone);
    const std::filesystem::path other = folder.path() / L"other.txt";
    const std::array<std::string_view, 1> record{"other\r\n"};
    ASSERT_TRUE(files.AppendDurably(test::Win32TempFolder::Utf8(other), record).Ok());
    EXPECT_EQ(ReadBytes(other), "other\r\n");
    EXPECT_EQ(Win32FileSystem(torn.journal).RecoverInterruptedAppend().outcome,
              RecoveryOutcome::Unreachable)
        << "the waiting entry was dropped";
    ASSERT_TRUE(::MoveFileExW(moved.c_str(), away.c_str(), 0));
    const Win32JournalRecovery back = Win32FileSystem(torn.journal).RecoverInterruptedAppend();
    EXPECT_EQ(back.outcome, RecoveryOutcome::RolledBack) << DescribeWin32Recovery(back);
    EXPECT_EQ(ReadBytes(torn.file), Kept);
}

// Another run holds the journal (its append in progress): the recovery leaves the journal for
// later and touches no file.
TEST(Win32SecondRunTest, ARecoveryLeavesAHeldJournalAlone) {
    test::Win32TempFolder folder;
    const TornAppend torn(folder, L"n.txt");
    Win32AppendJournal holder(torn.journal);
    ASSERT_EQ(holder.Lock(), 0U);
    const Win32JournalRecovery held = Win32FileSystem(torn.journal).RecoverInterruptedAppend();
    EXPECT_EQ(held.outcome, RecoveryOutcome::JournalBusy) << DescribeWin32Recovery(held);
    EXPECT_EQ(ReadBytes(torn.file), WithTorn);
    holder.Unlock();
    EXPECT_EQ(Win32FileSystem(torn.journal).RecoverInterruptedAppend().outcome,
              RecoveryOutcome::RolledBack);
}

// The saved folder's text may hold control characters; the log line must not pass them on.
TEST(DescribeWin32RecoveryTest, NamesTheFileWithoutPrefixAndWithControlsEscaped) {
    Win32JournalRecovery recovery;
    recovery.outcome = RecoveryOutcome::RolledBack;
    // Holds an escape character that starts a terminal sequence, a line break and a Cyrillic
    // letter. The first two must be escaped, while the letter is text and must stay.
    recovery.path = L"\\\\?\\C:\\save\\\x1b[2Jname\n\u0437.txt";
    recovery.keptSize = 14;
    recovery.removedSize = 10;
    const std::string line = DescribeWin32Recovery(recovery);
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // The two backslashes before x1B are the path's own separator and the one that begins the
    // escape. The letter comes out as its UTF-8 bytes D0 B7.
    EXPECT_NE(line.find("\"C:\\save\\\\x1B[2Jname\\x0A\xD0\xB7.txt\""), std::string::npos) << line;
    EXPECT_NE(line.find("10 bytes"), std::string::npos) << line;

    recovery.outcome = RecoveryOutcome::FileGone;
    // A network path has a longer prefix, which must turn back into the two leading backslashes of
    // a share and not just be dropped.
    recovery.path = L"\\\\?\\UNC\\server\\share\\n.txt";
    recovery.error = ERROR_FILE_NOT_FOUND;
    const std::string gone = DescribeWin32Recovery(recovery);
    EXPECT_NE(gone.find("\"\\\\server\\share\\n.txt\""), std::string::npos) << gone;
    // ERROR_FILE_NOT_FOUND has the value 2.
    EXPECT_NE(gone.find("(error 2)"), std::string::npos) << gone;
}

TEST(Win32AppendJournalPathTest, LivesInTheLocalApplicationDataFolder) {
    wchar_t local[32768];
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", local, 32768);
    // A length of 32768 or more would mean that the buffer was too small and its content cannot be
    // used.
    if (length == 0 || length >= 32768) {
        GTEST_SKIP() << "no LOCALAPPDATA to compare with";
    }
    EXPECT_EQ(DefaultWin32AppendJournalPath(),
              L"\\\\?\\" + std::wstring(local, length) + L"\\Quorvel\\append.journal");
}

} // namespace
} // namespace quorvel
