// Each write puts one key onto the settings file as it is at that moment: what others wrote while
// the program ran is kept byte for byte, a damaged or vanished file is handled as at the start,
// nothing at an old temporary name is opened, and the file never grows past its bound.
#include "platform/settings_file/settings_file_store.h"
#include "platform/settings_file_limit.h"
#include "tests/platform/settings_file/settings_test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class SettingsWriteTest : public testing::Test {
protected:
    test::SettingsTempFolder folder_;
    test::StillClock clock_;
    test::Warnings warnings_;
    std::string file_ = folder_.In("Quorvel.conf");
};

TEST_F(SettingsWriteTest, AnEditMadeWhileTheProgramRunsIsKept) {
    test::WriteBytes(file_, "[Settings]\nPrefix=Mine-\nSounds=1\n");
    SettingsFileStore store(file_, "Settings", clock_, {});
    store.Write("Prefix", "Mine-");
    // As a hand edit or another tool would change it.
    test::WriteBytes(file_, "[Settings]\nPrefix=Edited-\nSounds=1\n; by hand\n[Newer]\n"
                            "key = \"kept, as typed\"\n");
    store.Write("Note", "typed");
    EXPECT_EQ(test::ReadBytes(file_),
              "[Settings]\nPrefix=Edited-\nSounds=1\nNote=typed\n; by hand\n[Newer]\n"
              "key = \"kept, as typed\"\n");
    EXPECT_TRUE(test::NamesStartingWith(folder_.path(), "Quorvel.conf.").empty());
}

TEST_F(SettingsWriteTest, AFileDamagedWhileTheProgramRunsIsSetAsideAndThisRunsKeysKept) {
    SettingsFileStore store(file_, "Settings", clock_, warnings_.Sink());
    store.Write("Prefix", "Mine-");
    store.Write("Sounds", "1");
    const std::string damaged = "[Settings]\nPrefix=Theirs-\nbroken\n[Other]\nx=1\n";
    test::WriteBytes(file_, damaged);
    store.Write("Note", "typed");

    const std::vector<std::string> aside =
        test::NamesStartingWith(folder_.path(), "Quorvel.conf.damaged-");
    ASSERT_EQ(aside.size(), 1U);
    EXPECT_EQ(test::ReadBytes(aside[0]), damaged);
    // The lines that still read, then every key this run wrote.
    EXPECT_EQ(test::ReadBytes(file_),
              "[Settings]\nPrefix=Mine-\nNote=typed\nSounds=1\n[Other]\nx=1\n");
    EXPECT_TRUE(warnings_.Any("changed during this run"));
}

TEST_F(SettingsWriteTest, AFileRemovedWhileTheProgramRunsGetsEveryKeyThisRunWrote) {
    test::WriteBytes(file_, "[Settings]\nPathSave=/old/\n");
    SettingsFileStore store(file_, "Settings", clock_, {});
    store.Write("Prefix", "Mine-");
    fs::remove(test::PathOf(file_));
    store.Write("Note", "typed");
    EXPECT_EQ(test::ReadBytes(file_), "[Settings]\nNote=typed\nPrefix=Mine-\n");
}

// A leftover at an older temporary name is never taken for the new file.
TEST_F(SettingsWriteTest, ALeftoverTemporaryFileIsLeftAlone) {
    test::WriteBytes(file_ + ".saving", "leftover");
    SettingsFileStore store(file_, "Settings", clock_, {});
    store.Write("Note", "kept");
    EXPECT_EQ(test::ReadBytes(file_), "[Settings]\nNote=kept\n");
    EXPECT_EQ(test::ReadBytes(file_ + ".saving"), "leftover");
    EXPECT_TRUE(test::NamesStartingWith(folder_.path(), "Quorvel.conf.saving-").empty());
}

#ifndef _WIN32
// The old fixed temporary name, taken by a pipe: opening it for writing would wait for a reader.
TEST_F(SettingsWriteTest, APipeAtTheOldTemporaryNameIsNeverOpened) {
    const std::string pipe = file_ + ".saving";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    SettingsFileStore store(file_, "Settings", clock_, {});
    auto written = std::async(std::launch::async, [&store] { store.Write("Note", "kept"); });
    if (written.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // Give the blocked open its reader, so that the test can end.
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        written.wait();
        ::close(reader);
        FAIL() << "the write waited on the pipe at " << pipe;
    }
    EXPECT_EQ(test::ReadBytes(file_), "[Settings]\nNote=kept\n");
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(test::NamesStartingWith(folder_.path(), "Quorvel.conf.saving-").size(), 0U);
}

TEST_F(SettingsWriteTest, APipePutAtTheFileWhileTheProgramRunsIsSetAside) {
    SettingsFileStore store(file_, "Settings", clock_, {});
    store.Write("Prefix", "Mine-");
    ASSERT_EQ(::unlink(file_.c_str()), 0);
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    store.Write("Note", "typed");
    const std::vector<std::string> aside =
        test::NamesStartingWith(folder_.path(), "Quorvel.conf.damaged-");
    ASSERT_EQ(aside.size(), 1U);
    EXPECT_TRUE(fs::is_fifo(aside[0]));
    EXPECT_EQ(test::ReadBytes(file_), "[Settings]\nNote=typed\nPrefix=Mine-\n");
}

TEST_F(SettingsWriteTest, ALinkToTheFileStaysALink) {
    const std::string target = folder_.In("kept.conf");
    test::WriteBytes(target, "[Settings]\nPrefix=Web-\n");
    ASSERT_EQ(::symlink(target.c_str(), file_.c_str()), 0);
    SettingsFileStore(file_, "Settings", clock_, {}).Write("Sounds", "1");
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(test::ReadBytes(target), "[Settings]\nPrefix=Web-\nSounds=1\n");
}

TEST_F(SettingsWriteTest, AnExistingFileKeepsItsModeAndANewOneIsTheUsersAlone) {
    {
        SettingsFileStore(file_, "Settings", clock_, {}).Write("Sounds", "1");
        struct stat info {};
        ASSERT_EQ(::stat(file_.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600U);
    }
    ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
    SettingsFileStore(file_, "Settings", clock_, {}).Write("Sounds", "0");
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
}
#endif

// A sparse file claims 64 GiB and takes no room: reading it whole would take all the memory.
TEST_F(SettingsWriteTest, AFileFarPastTheBoundIsSetAsideUnread) {
    const std::uintmax_t claimed = std::uintmax_t{64} << 30;
    {
        test::WriteBytes(file_, "[Settings]\nNote=old\n");
        std::error_code error;
        fs::resize_file(test::PathOf(file_), claimed, error);
        if (error) {
            GTEST_SKIP() << "no sparse file here: " << error.message();
        }
    }
    {
        SettingsFileStore store(file_, "Settings", clock_, warnings_.Sink());
        EXPECT_EQ(store.Read("Note"), "");
        store.Write("Note", "new");
    }
    const std::vector<std::string> aside =
        test::NamesStartingWith(folder_.path(), "Quorvel.conf.damaged-");
    ASSERT_EQ(aside.size(), 1U);
    EXPECT_EQ(fs::file_size(test::PathOf(aside[0])), claimed);
    EXPECT_EQ(test::ReadBytes(file_), "[Settings]\nNote=new\n");
    EXPECT_TRUE(warnings_.Any("larger than the bound"));
}

TEST_F(SettingsWriteTest, ANoteLongerThanTheFileMayBeIsCutToFit) {
    SettingsFileStore store(file_, "Settings", clock_, warnings_.Sink());
    store.Write("Prefix", "Mine-");
    // CR LF is stored as four bytes: the cut is by the stored form, not by the note's length.
    std::string note;
    while (note.size() < MaxSettingsFileBytes) {
        note += "Заметка\r\n";
    }
    store.Write("Note", note);
    EXPECT_LE(fs::file_size(test::PathOf(file_)), MaxSettingsFileBytes);
    SettingsFileStore reader(file_, "Settings", clock_, {});
    const std::string kept = reader.Read("Note");
    EXPECT_GT(kept.size(), MaxSettingsFileBytes / 4);
    EXPECT_LT(kept.size(), note.size());
    EXPECT_EQ(note.substr(0, kept.size()), kept);
    EXPECT_FALSE(kept.ends_with("\r")) << "never cut inside a CR LF";
    EXPECT_EQ(reader.Read("Prefix"), "Mine-");
    EXPECT_EQ(store.Read("Note"), kept) << "the run goes on with what was stored";
    EXPECT_TRUE(warnings_.Any("too long for the settings file"));
    EXPECT_TRUE(test::NamesStartingWith(folder_.path(), "Quorvel.conf.damaged-").empty());
}

// A note of multi-byte characters only: no cut falls inside one.
TEST_F(SettingsWriteTest, ACutNeverSplitsACharacter) {
    SettingsFileStore store(file_, "Settings", clock_, {});
    std::string note;
    while (note.size() < MaxSettingsFileBytes + 16) {
        note += "🙂Ж";
    }
    store.Write("Note", note);
    const std::string kept = SettingsFileStore(file_, "Settings", clock_, {}).Read("Note");
    EXPECT_GT(kept.size(), MaxSettingsFileBytes / 2);
    EXPECT_EQ(note.substr(0, kept.size()), kept);
    EXPECT_TRUE(kept.ends_with("🙂") || kept.ends_with("Ж"));
}

} // namespace
} // namespace quorvel
