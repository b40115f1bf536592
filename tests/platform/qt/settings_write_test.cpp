// Each write puts one key onto the settings file as it is at that moment: what others wrote while
// the program ran is kept byte for byte, a damaged or vanished file is handled as at the start,
// nothing at the old temporary name is opened, and the file never grows past its bound.
#include "platform/qt/ini_escape.h"
#include "platform/qt/ini_merge.h"
#include "platform/qt/qsettings_store.h"
#include "platform/settings_file_limit.h"
#include "tests/support/temp_folder.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// As the size is given, the conversion does not depend on a terminating zero.
QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Returns full paths from this folder only, not from folders below it. The order of
// directory_iterator is unspecified, so callers look at the count, or at the one entry after
// checking that there is just one.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& start) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(start)) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// A second process does the edit, as a hand edit or another tool would.
void RunShell(const std::string& command) {
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but goes
    // on with its next statement.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// One merge: the file's bytes before, the key and value to put in, and the exact bytes expected
// after.
struct MergeCase {
    const char* label;
    std::string before;
    const char* key;
    const char* value;
    std::string after;
    friend void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.label; }
};

class IniWithLineTest : public testing::TestWithParam<MergeCase> {};

// The merge works on bytes in memory, so these cases need no file and can compare the complete
// result.
TEST_P(IniWithLineTest, PutsInOneLineAndLeavesEveryOtherByte) {
    const MergeCase& c = GetParam();
    const QByteArray merged =
        IniWithLine(QByteArray::fromStdString(c.before), QStringLiteral("Settings"), Q(c.key),
                    IniValueLine(Q(c.key), Q(c.value)));
    EXPECT_EQ(merged.toStdString(), c.after);
}

// The cases fix where a line goes and what is kept around it. "  Note = old ;why" becomes "
// Note=new;why": the indent, the comment and the CR LF stay, while the blanks around the old value
// go. A new key goes after the group's last entry, ahead of the blank line before the next group.
// When the group is missing, the last line first gets its line break, then a blank line and the
// new group follow. Keys are case-sensitive, so note=b does not count as Note.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniWithLineTest,
    testing::Values(MergeCase{"Empty", "", "Note", "n", "[Settings]\nNote=n\n"},
                    MergeCase{"ReplacedWhereItStands", "[Settings]\nPrefix=a\nNote=old\nSounds=1\n",
                              "Note", "new", "[Settings]\nPrefix=a\nNote=new\nSounds=1\n"},
                    MergeCase{"CrLfBlanksAndCommentKept",
                              "; mine\r\n[Settings]\r\n  Note = old ;why\r\n", "Note", "new",
                              "; mine\r\n[Settings]\r\n  Note=new;why\r\n"},
                    MergeCase{"AddedAfterTheGroupsLastLine",
                              "[Settings]\nPrefix=a\n\n[Other]\nx=1\n", "Note", "n",
                              "[Settings]\nPrefix=a\nNote=n\n\n[Other]\nx=1\n"},
                    MergeCase{"AddedWithTheGroupsLineBreak", "[Settings]\r\nPrefix=a\r\n", "Note",
                              "n", "[Settings]\r\nPrefix=a\r\nNote=n\r\n"},
                    MergeCase{"LastLineWithoutABreak", "[Settings]\nPrefix=a", "Note", "n",
                              "[Settings]\nPrefix=a\nNote=n\n"},
                    MergeCase{"GroupAddedAtTheEnd", "[Other]\nNote=theirs", "Note", "n",
                              "[Other]\nNote=theirs\n\n[Settings]\nNote=n\n"},
                    // QSettings reads the last one: that is the one replaced.
                    MergeCase{"TwiceInTwoSections", "[Settings]\nNote=a\n[X]\n[Settings]\nNote=b\n",
                              "Note", "n", "[Settings]\nNote=a\n[X]\n[Settings]\nNote=n\n"},
                    MergeCase{"EscapedKeyIsTheSameKey", "[Settings]\nN%6Fte=a\n", "Note", "n",
                              "[Settings]\nNote=n\n"},
                    MergeCase{"OtherSpellingsAreOtherKeys", "[Settings]\n\\Note=a\nnote=b\n",
                              "Note", "n", "[Settings]\n\\Note=a\nnote=b\nNote=n\n"},
                    MergeCase{"ByteOrderMarkKept", "\xef\xbb\xbf[Settings]\nNote=a\n", "Note", "n",
                              "\xef\xbb\xbf[Settings]\nNote=n\n"}),
    [](const auto& test) { return std::string(test.param.label); });

class SettingsWriteTest : public testing::Test {
protected:
    test::TempFolder folder_;
    // Built from folder_, so it must stay declared after it. The file itself is not created here;
    // a test that needs one writes it first.
    std::string file_ = folder_.path() + "/Quorvel.conf";
};

TEST_F(SettingsWriteTest, AnEditMadeWhileTheProgramRunsIsKept) {
    test::WriteFileBytes(file_, "[Settings]\nPrefix=Mine-\nSounds=1\n");
    QSettingsStore store(Q(file_), QStringLiteral("Settings"));
    // The value is the one already in the file, but from now on Prefix is a key this run has
    // written. The later write of Note must still not put Mine- back over the edit.
    store.Write("Prefix", "Mine-");
    RunShell("sed -i 's/^Prefix=Mine-$/Prefix=Edited-/' '" + file_ +
             "' && printf '; by hand\\n[Newer]\\nkey = \"kept, as typed\"\\n' >> '" + file_ + "'");
    store.Write("Note", "typed");
    // Note lands right after Sounds, the last entry of [Settings], and so ahead of the comment
    // added by hand. Everything else, including the blanks around the = in [Newer], is unchanged.
    EXPECT_EQ(test::ReadFileBytes(file_),
              "[Settings]\nPrefix=Edited-\nSounds=1\nNote=typed\n; by hand\n[Newer]\n"
              "key = \"kept, as typed\"\n");
    // The dot at the end of the prefix leaves out the settings file itself, so this finds both
    // leftover temporary files and files set aside.
    EXPECT_TRUE(NamesStartingWith(folder_.path(), "Quorvel.conf.").empty());
}

TEST_F(SettingsWriteTest, AFileDamagedWhileTheProgramRunsIsSetAsideAndThisRunsKeysKept) {
    QSettingsStore store(Q(file_), QStringLiteral("Settings"));
    store.Write("Prefix", "Mine-");
    store.Write("Sounds", "1");
    // The line "broken" has no =, and that makes the file count as damaged. Prefix also differs
    // from the value this run wrote, to show which of the two wins in the rebuilt file.
    const std::string damaged = "[Settings]\nPrefix=Theirs-\nbroken\n[Other]\nx=1\n";
    RunShell("printf '" + std::string("[Settings]\\nPrefix=Theirs-\\nbroken\\n[Other]\\nx=1\\n") +
             "' > '" + file_ + "'");
    // This write sets the damaged file aside and builds a new one: the broken line is dropped,
    // [Other] stays, Prefix goes back to Mine- and Sounds=1 returns, although the replaced file no
    // longer had it.
    store.Write("Note", "typed");

    const std::vector<std::string> aside =
        NamesStartingWith(folder_.path(), "Quorvel.conf.damaged-");
    ASSERT_EQ(aside.size(), 1U);
    EXPECT_EQ(test::ReadFileBytes(aside[0]), damaged);
    // The lines that still read, then every key this run wrote.
    EXPECT_EQ(test::ReadFileBytes(file_),
              "[Settings]\nPrefix=Mine-\nNote=typed\nSounds=1\n[Other]\nx=1\n");
}

TEST_F(SettingsWriteTest, AFileRemovedWhileTheProgramRunsGetsEveryKeyThisRunWrote) {
    // PathSave is in the file but never written by this run, so it must not come back once the
    // file is gone; only Prefix and Note do.
    test::WriteFileBytes(file_, "[Settings]\nPathSave=/old/\n");
    QSettingsStore store(Q(file_), QStringLiteral("Settings"));
    store.Write("Prefix", "Mine-");
    RunShell("rm '" + file_ + "'");
    store.Write("Note", "typed");
    EXPECT_EQ(test::ReadFileBytes(file_), "[Settings]\nNote=typed\nPrefix=Mine-\n");
}

// The old fixed temporary name, taken by a pipe: opening it for writing would wait for a reader.
TEST_F(SettingsWriteTest, APipeAtTheOldTemporaryNameIsNeverOpened) {
    const std::string pipe = file_ + ".saving";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    QSettingsStore store(Q(file_), QStringLiteral("Settings"));
    // The write runs on another thread so that a blocked open can be noticed. The store is
    // captured by reference and declared before the future, so it outlives the task.
    auto written = std::async(std::launch::async, [&store] { store.Write("Note", "kept"); });
    if (written.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // Give the blocked open its reader, so that the test can end.
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        // The future of std::async waits for its task when destroyed, so a writer that is still
        // blocked would hang the test. The reader must stay open until the write has returned.
        written.wait();
        ::close(reader);
        FAIL() << "the write waited on the pipe at " << pipe;
    }
    EXPECT_EQ(test::ReadFileBytes(file_), "[Settings]\nNote=kept\n");
    EXPECT_TRUE(fs::is_fifo(pipe));
    // The hyphen matters: the pipe's own name ends in ".saving" and must not be counted, only
    // temporary files with a suffix after it.
    EXPECT_EQ(NamesStartingWith(folder_.path(), "Quorvel.conf.saving-").size(), 0U);
}

TEST_F(SettingsWriteTest, APipePutAtTheFileWhileTheProgramRunsIsSetAside) {
    QSettingsStore store(Q(file_), QStringLiteral("Settings"));
    store.Write("Prefix", "Mine-");
    ASSERT_EQ(::unlink(file_.c_str()), 0);
    // With no writer on the other end, a plain blocking open of this pipe for reading would wait
    // without end, so the store has to notice what it is before reading.
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    store.Write("Note", "typed");
    const std::vector<std::string> aside =
        NamesStartingWith(folder_.path(), "Quorvel.conf.damaged-");
    ASSERT_EQ(aside.size(), 1U);
    // The pipe itself was renamed, not read and copied into an ordinary file.
    EXPECT_TRUE(fs::is_fifo(aside[0]));
    EXPECT_EQ(test::ReadFileBytes(file_), "[Settings]\nNote=typed\nPrefix=Mine-\n");
}

// A sparse file claims 64 GiB and takes no room: reading it whole would take all the memory.
TEST_F(SettingsWriteTest, AFileFarPastTheBoundIsSetAsideUnread) {
    // The value is widened before the shift, as 64 << 30 does not fit in a 32-bit int. The result
    // is 68719476736 bytes.
    const std::uintmax_t claimed = std::uintmax_t{64} << 30;
    {
        test::WriteFileBytes(file_, "[Settings]\nNote=old\n");
        std::error_code error;
        // Growing the file leaves a hole after the first bytes. A file system that refuses such a
        // size sets the error, and the test is skipped instead of failed.
        fs::resize_file(file_, claimed, error);
        if (error) {
            GTEST_SKIP() << "no sparse file here: " << error.message();
        }
    }
    struct stat before {};
    ASSERT_EQ(::stat(file_.c_str(), &before), 0);
    {
        QSettingsStore store(Q(file_), QStringLiteral("Settings"));
        // The file does begin with Note=old, so an empty answer shows that no part of an oversized
        // file is used, not even its readable start.
        EXPECT_EQ(store.Read("Note"), "");
        store.Write("Note", "new");
    }
    const std::vector<std::string> aside =
        NamesStartingWith(folder_.path(), "Quorvel.conf.damaged-");
    ASSERT_EQ(aside.size(), 1U);
    struct stat moved {};
    ASSERT_EQ(::stat(aside[0].c_str(), &moved), 0);
    // The same inode number means that the file was renamed within the folder; a copy would have a
    // new one and would have had to read all 64 GiB.
    EXPECT_EQ(moved.st_ino, before.st_ino);
    EXPECT_EQ(static_cast<std::uintmax_t>(moved.st_size), claimed);
    EXPECT_EQ(test::ReadFileBytes(file_), "[Settings]\nNote=new\n");
}

TEST_F(SettingsWriteTest, ANoteLongerThanTheFileMayBeIsCutToFit) {
    QSettingsStore store(Q(file_), QStringLiteral("Settings"));
    // Written first, so that the note has to share the bound with another entry, which must
    // survive the cut.
    store.Write("Prefix", "Mine-");
    // CR LF is stored as four bytes: the cut is by the stored form, not by the note's length.
    std::string note;
    // Each round adds 16 bytes: seven letters of two bytes each, then CR LF. The loop stops once
    // the raw note alone reaches the bound, so with its longer escapes and the other lines it
    // cannot fit.
    while (note.size() < MaxSettingsFileBytes) {
        note += "Заметка\r\n";
    }
    store.Write("Note", note);
    EXPECT_LE(fs::file_size(file_), MaxSettingsFileBytes);
    // A second store has to read the file from disk, so it shows what was really saved and not
    // what the first one holds in memory.
    QSettingsStore reader(Q(file_), QStringLiteral("Settings"));
    const std::string kept = reader.Read("Note");
    // The lower limit rules out a store that meets the bound by dropping the note or nearly all of
    // it.
    EXPECT_GT(kept.size(), MaxSettingsFileBytes / 4);
    EXPECT_LT(kept.size(), note.size());
    // What is kept must be an exact beginning of the note, so a cut that left a damaged letter or
    // half an escape at the end would fail here.
    EXPECT_EQ(note.substr(0, kept.size()), kept);
    EXPECT_FALSE(kept.ends_with("\r")) << "never cut inside a CR LF";
    EXPECT_EQ(reader.Read("Prefix"), "Mine-");
    // A file past the bound is set aside when a store opens it, so finding none shows that the
    // store accepts the file it has just filled.
    EXPECT_TRUE(NamesStartingWith(folder_.path(), "Quorvel.conf.damaged-").empty());
}

} // namespace
} // namespace quorvel
