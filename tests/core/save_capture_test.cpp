// The save's cases that hold only on POSIX: its limits, its descriptors, its names. The cases
// every platform shares are in tests/contract/save_capture_contract_test.cpp.
#include "core/save_capture.h"
#include "platform/posix/posix_file_system.h"
#include "tests/contract/save_capture_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace quorvel {
namespace {

using test::ReadFileBytes;
using test::SaveCaptureTest;

TEST_F(SaveCaptureTest, AnEmptyNameWritesDotTxtAndCannotMakeAFolder) {
    ExpectEnded(Save(Request("")));
    EXPECT_EQ(ReadFileBytes(In(".txt")), "abc\r\n");

    // With an empty name the folder to make is the save folder, which exists. The record is
    // appended before that step fails, so .txt ends up with two records of 5 bytes each.
    SaveRequest request = Request("");
    request.mode = FolderMode::OwnFolder; // the folder F itself exists
    ExpectFailed(Save(request), 0);
    EXPECT_EQ(ReadFileBytes(In(".txt")), "abc\r\nabc\r\n");
}

struct FailureCase {
    const char* label;
    std::string folderSuffix; // appended to the temp folder
    std::string name;
    FolderMode mode;
    int beeps;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }
};

class SaveFailureTest : public SaveCaptureTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailureTest, BeepsOnlyForBadNameAndPathNotFoundAndWritesNothing) {
    const auto& c = GetParam();
    SaveRequest request = Request(c.name);
    request.folder = Root() + c.folderSuffix;
    request.mode = c.mode;
    const int descriptorsBefore = test::OpenDescriptorCount();
    ExpectFailed(Save(request), c.beeps);
    // Nothing a failed attempt opened is left open.
    EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore);
    EXPECT_FALSE(test::PathExists(Root() + c.folderSuffix + c.name + ".txt"));
}

// In "nameThroughMissingSubFolder" the slash in the name leads into a folder that is not there,
// and the save must not make it. In "nameTooLong" the name with ".txt" is 304 bytes, over the
// usual limit of 255 for one path part.
INSTANTIATE_TEST_SUITE_P(
    Failures, SaveFailureTest,
    testing::Values(
        FailureCase{"missingFolder", "/gone/", "n", FolderMode::PlainFile, 1},
        FailureCase{"missingFolderOwnFolder", "/gone/", "n", FolderMode::OwnFolder, 1},
        FailureCase{"missingFolderFolderOnly", "/gone/", "n", FolderMode::FolderOnly, 1},
        FailureCase{"nameThroughMissingSubFolder", "/", "sub/n", FolderMode::PlainFile, 1},
        FailureCase{"nameTooLong", "/", std::string(300, 'x'), FolderMode::PlainFile, 1}),
    [](const auto& test_info) { return std::string(test_info.param.label); });

// The path runs through a plain file as if it were a folder. That must beep once, as a missing
// folder does, and leave the file's bytes alone.
TEST_F(SaveCaptureTest, AFolderTextThatIsAFileGivesPathNotFound) {
    test::WriteFileBytes(In("file.txt"), "keep");
    SaveRequest request = Request("n");
    request.folder = In("file.txt/");
    ExpectFailed(Save(request), 1);
    EXPECT_EQ(ReadFileBytes(In("file.txt")), "keep");
}

TEST_F(SaveCaptureTest, AFullDiskFailsSilentlyAndLeavesNothingOpen) {
    // On Linux /dev/full opens normally and fails each write with "no space left", so the save
    // gets past the open and fails at the write.
    ASSERT_EQ(::symlink("/dev/full", In("full.txt").c_str()), 0);
    const int descriptorsBefore = test::OpenDescriptorCount();
    ExpectFailed(Save(Request("full")), 0);
    EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore);
}

TEST_F(SaveCaptureTest, ARecordCutShortIsTakenBackOut) {
    // A file-size limit makes the write stop part-way, as a disk that fills up mid-record does.
    test::WriteFileBytes(In("n.txt"), "old\r\n");
    struct sigaction ignore {};
    // By default SIGXFSZ ends the process. Ignored, it lets the write beyond the limit return an
    // error that SaveCapture can handle.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // afterwards without privileges.
    limited.rlim_cur = 4096; // room for the append journal, not for the record
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    SaveRequest request = Request("n");
    // The record is 8192 + 2 bytes and starts after the 5 bytes of "old\r\n". The file may grow to
    // 4096 bytes, so at most 4091 bytes of the record fit before the write fails.
    const std::string longer(8192, 'r'); // a record longer than the limit
    request.capturedText = longer;
    const SaveResult result = Save(request);

    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    // Checked after the limit is restored, because the limit holds for the whole process and would
    // also apply to files the test run itself writes.
    ExpectFailed(result, 0);
    EXPECT_EQ(ReadFileBytes(In("n.txt")), "old\r\n");
}

// Counts direct entries only, files and folders alike, without "." and "..". The iterator throws
// if the folder cannot be read.
int EntryCount(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

struct ControlCharCase {
    const char* label;
    std::string name;
    std::string folderTail; // put after the save folder's separator
    FolderMode mode;
    friend void PrintTo(const ControlCharCase& c, std::ostream* out) { *out << c.label; }
};

class SaveControlCharTest : public SaveCaptureTest,
                            public testing::WithParamInterface<ControlCharCase> {};

// A NUL would cut the path at the file system and send the record into "a", which exists; any
// control character is a bad file name, refused before any file step.
TEST_P(SaveControlCharTest, IsABadFileNameAndTouchesNothing) {
    const auto& c = GetParam();
    test::WriteFileBytes(In("a"), "keep");
    SaveRequest request = Request(c.name);
    request.folder = target->Folder() + c.folderTail;
    request.mode = c.mode;
    const SaveResult result = Save(request);
    ExpectFailed(result, 1);
    EXPECT_EQ(result.status.failure, SaveFailure::BadName);
    EXPECT_EQ(result.step, SaveStep::CheckName);
    EXPECT_EQ(ReadFileBytes(In("a")), "keep");
    EXPECT_EQ(EntryCount(Root()), 1) << "something was made";
}

// The names with a NUL give their length, since a string built from a plain literal would end at
// the NUL and test only "a". The values 0x1f and 0x7f are the edges of the refused ranges.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveControlCharTest,
    testing::Values(
        ControlCharCase{"nulInName", std::string("a\0b", 3), "", FolderMode::PlainFile},
        ControlCharCase{"nulAtNameEnd", std::string("a\0", 2), "", FolderMode::PlainFile},
        ControlCharCase{"nulFolderOnly", std::string("a\0b", 3), "", FolderMode::FolderOnly},
        ControlCharCase{"nulOwnFolder", std::string("a\0b", 3), "", FolderMode::OwnFolder},
        ControlCharCase{"lineBreak", "a\nb", "", FolderMode::PlainFile},
        ControlCharCase{"tab", "a\tb", "", FolderMode::PlainFile},
        ControlCharCase{"escape", "a\x1b[31m", "", FolderMode::PlainFile},
        ControlCharCase{"delete", "a\x7f", "", FolderMode::FolderOnly},
        ControlCharCase{"unitSeparator", "a\x1f", "", FolderMode::PlainFile},
        // The folder text "F/a<NUL>/" would be cut to "F/a" and the record go beside it.
        ControlCharCase{"nulInFolder", "n", std::string("a\0/", 3), FolderMode::PlainFile}),
    [](const auto& row) { return std::string(row.param.label); });

// The space (0x20) and "~" (0x7e) are the nearest neighbours of the refused values. The bytes C2
// 80 are U+0080 in UTF-8, so bytes from 0x80 up must pass as well.
TEST_F(SaveCaptureTest, CharactersAboveTheControlsStayAllowed) {
    ExpectEnded(Save(Request("a b\x7e\xc2\x80Привет")));
    EXPECT_EQ(ReadFileBytes(In("a b~\xc2\x80Привет.txt")), "abc\r\n");
}

TEST(PosixFileSystemTest, MoveNeverReplacesAnExistingFile) {
    test::TempFolder folder;
    PosixFileSystem files(folder.path() + "/append.journal");
    const std::string from = folder.path() + "/a.txt";
    const std::string to = folder.path() + "/b.txt";
    test::WriteFileBytes(from, "new");
    test::WriteFileBytes(to, "old");
    const FileStatus moved = files.MoveNoReplace(from, to);
    EXPECT_EQ(moved.failure, SaveFailure::Other);
    EXPECT_EQ(ReadFileBytes(to), "old");
    EXPECT_EQ(ReadFileBytes(from), "new");
}

struct NameRuleCase {
    const char* label;
    std::string folderText; // relative to the test's folder, as PathSave holds it
    std::string name;
    FolderMode mode;
    const char* saved; // where the text goes, relative to the test's folder; "" for a bad name
    friend void PrintTo(const NameRuleCase& c, std::ostream* out) { *out << c.label; }
};

class NameRuleTest : public SaveCaptureTest, public testing::WithParamInterface<NameRuleCase> {};

// A name never takes the record outside the save folder, and the folder text and the name
// are joined by exactly one separator, whether the folder text ends with one or not.
TEST_P(NameRuleTest, FilesTheRecordInsideTheSaveFolderOrRefusesTheName) {
    const NameRuleCase& c = GetParam();
    ASSERT_TRUE(std::filesystem::create_directories(In("save/sub")));
    SaveRequest request = Request(c.name);
    request.folder = In(c.folderText);
    request.mode = c.mode;
    const SaveResult result = Save(request);
    if (std::string_view(c.saved).empty()) {
        ExpectFailed(result, 1);
        EXPECT_EQ(result.status.failure, SaveFailure::BadName);
        EXPECT_EQ(result.step, SaveStep::CheckName);
    } else {
        ExpectEnded(result);
        EXPECT_EQ(result.path, In(c.saved));
        EXPECT_EQ(ReadFileBytes(In(c.saved)), "abc\r\n");
    }
    // Nothing lands beside the save folder or above it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Root())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"save"});
    EXPECT_EQ(EntryCount(In("save/sub")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameRuleTest,
    testing::Values(
        NameRuleCase{"parentFolder", "save/", "../x", FolderMode::PlainFile, ""},
        NameRuleCase{"parentFolderOwnFolder", "save/", "../x", FolderMode::OwnFolder, ""},
        NameRuleCase{"parentFolderFolderOnly", "save/", "../x", FolderMode::FolderOnly, ""},
        NameRuleCase{"existingSubFolder", "save/", "sub/x", FolderMode::PlainFile, ""},
        NameRuleCase{"absolutePath", "save/", "/tmp/x", FolderMode::PlainFile, ""},
        NameRuleCase{"folderTextEndsWithSeparator", "save/", "n", FolderMode::PlainFile,
                     "save/n.txt"},
        NameRuleCase{"folderTextWithoutSeparator", "save", "n", FolderMode::PlainFile,
                     "save/n.txt"},
        NameRuleCase{"folderTextWithoutSeparatorOwnFolder", "save", "n", FolderMode::OwnFolder,
                     "save/n/n.txt"},
        NameRuleCase{"dotsWithoutSeparatorStayInside", "save", "..", FolderMode::PlainFile,
                     "save/...txt"},
        // On this OS a backslash is a character of the name, not a separator.
        NameRuleCase{"backslashIsAName", "save/", "a\\b", FolderMode::PlainFile, "save/a\\b.txt"}),
    [](const auto& test_info) { return std::string(test_info.param.label); });

} // namespace
} // namespace quorvel
