// What stands at the program's own paths at start-up: a named pipe in place of the skin, and
// the journal of an append that a crash cut short.
#include "platform/posix/append_journal.h"
#include "tests/e2e/quorvel_test.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;

// The pipe used to hold the start-up in the open: no window, and the instance lock held.
TEST_F(QuorvelTest, APipeInPlaceOfTheSkinStillGivesAWindowThatSaves) {
    const std::string skinFile = session_.configFolder() + "/Quorvel_skin.jpg";
    fs::create_directories(session_.configFolder());
    ASSERT_EQ(::mkfifo(skinFile.c_str(), 0600), 0);
    session_.WriteSettings();
    ASSERT_NO_FATAL_FAILURE(ExpectStartsAndSaves("skinned"));
    EXPECT_TRUE(fs::is_fifo(skinFile));
}

// A crash in the middle of an append left its journal: the next start cuts the torn record
// out before the window, says so on standard error, and the next save starts a record of its
// own.
TEST_F(QuorvelTest, TheNextStartUndoesATornRecordAndSaysSo) {
    session_.WriteSettings({{"Prefix", "Fixed-"}});
    const std::string file = session_.saveFolder() + "torn.txt";
    WriteBytes(file, "whole\r\n");
    const std::string journal = session_.root() + "/home/.local/state/Quorvel/append.journal";
    const std::array<std::string_view, 1> record{"half a record\r\n"};
    ASSERT_EQ(AppendJournal(journal).Record(DescribeAppendAt(file, record)), 0);
    WriteBytes(file, "whole\r\nhalf a rec");

    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(ReadBytes(file), "whole\r\n");
    EXPECT_FALSE(fs::exists(journal));
    const std::string log = session_.ProgramLog();
    EXPECT_NE(log.find("was undone"), std::string::npos) << log;
    EXPECT_NE(log.find(file), std::string::npos) << log;

    session_.TypeName("torn");
    session_.Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(ReadBytes(file).substr(0, 7), "whole\r\n");
    EXPECT_EQ(ReadBytes(file).find("half"), std::string::npos);
}

// A state folder that is a file leaves the journal unusable: the save still goes through, and
// the log names the journal, not the text file, as what is wrong.
TEST_F(QuorvelTest, AJournalThatCannotBeUsedNeverStopsTheSave) {
    session_.WriteSettings();
    fs::create_directories(session_.root() + "/home/.local");
    WriteBytes(session_.root() + "/home/.local/state", "a file where the state folder goes");
    ASSERT_NO_FATAL_FAILURE(ExpectStartsAndSaves("unguarded"));
    const std::string log = session_.ProgramLog();
    EXPECT_NE(log.find("the append journal"), std::string::npos) << log;
    EXPECT_NE(log.find("without its protection"), std::string::npos) << log;
    EXPECT_EQ(log.find("the text was not saved"), std::string::npos) << log;
}

// A settings file written by hand may give the folder without its trailing separator: the
// record still goes inside it, not beside it as "<folder><name>.txt".
TEST_F(QuorvelTest, AFolderSettingWithoutItsSeparatorSavesInsideIt) {
    std::string folder = session_.saveFolder();
    folder.pop_back();
    session_.WriteSettings({{"PathSave", folder}});
    ASSERT_NO_FATAL_FAILURE(ExpectStartsAndSaves("joined"));
    EXPECT_FALSE(fs::exists(folder + "joined.txt"));
}

} // namespace
} // namespace quorvel::e2e
