#include "core/save_capture.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/recorders.h"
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

using test::IsFolder;
using test::PathExists;
using test::ReadFileBytes;

class SaveCaptureTest : public testing::Test {
protected:
    SaveRequest Request(std::string name = "Text-21.12.2009-09.05.07") const {
        SaveRequest request;
        request.folder = folder.withSeparator();
        request.name = std::move(name);
        request.capturedText = "abc";
        request.sourceText = "https://example.org/page";
        return request;
    }
    SaveResult Save(const SaveRequest& request) { return SaveCapture(request, files, beeper); }
    std::string In(const std::string& relative) const { return folder.path() + "/" + relative; }
    // The wait and the end that follow a successful save are the window's, not the save's.
    void ExpectEnded(const SaveResult& result) const {
        EXPECT_TRUE(result.Saved()) << result.path << ": error " << result.status.error;
        EXPECT_EQ(beeper.beeps, 0);
    }
    // A failed save says which step failed and on which path.
    void ExpectFailed(const SaveResult& result, int beeps) const {
        EXPECT_FALSE(result.Saved());
        EXPECT_FALSE(result.path.empty());
        EXPECT_EQ(beeper.beeps, beeps);
    }

    test::TempFolder folder;
    test::TempFolder state; // the append journal's, apart from the save folder
    PosixFileSystem files{state.path() + "/Quorvel/append.journal"};
    test::RecordingBeeper beeper;
};

struct RecordCase {
    const char* label;
    std::string captured;
    bool withSource;
    std::string source;
    std::string bytes;
    friend void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.label; }
};

class SaveRecordTest : public SaveCaptureTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(SaveRecordTest, ANewFileHoldsExactlyOneRecord) {
    SaveRequest request = Request();
    request.capturedText = GetParam().captured;
    request.withSource = GetParam().withSource;
    request.sourceText = GetParam().source;
    ExpectEnded(Save(request));
    EXPECT_EQ(ReadFileBytes(In("Text-21.12.2009-09.05.07.txt")), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Records, SaveRecordTest,
    testing::Values(RecordCase{"plain", "abc", false, "src", "abc\r\n"},
                    RecordCase{"source", "abc", true, "src", "abc\r\n\r\nsrc\r\n"},
                    RecordCase{"emptySource", "abc", true, "", "abc\r\n\r\n\r\n"},
                    RecordCase{"emptyText", "", false, "src", "\r\n"},
                    // Line breaks and every other byte go in unchanged; no BOM.
                    RecordCase{"unchanged", "a\nb\r\nПривет 🙂\t", false, "",
                               "a\nb\r\nПривет 🙂\t\r\n"}),
    [](const auto& test_info) { return std::string(test_info.param.label); });

TEST_F(SaveCaptureTest, AppendsAfterWhatTheFileHolds) {
    test::WriteFileBytes(In("n.txt"), "first\r\n");
    ExpectEnded(Save(Request("n")));
    EXPECT_EQ(ReadFileBytes(In("n.txt")), "first\r\nabc\r\n");
}

TEST_F(SaveCaptureTest, OwnFolderMovesTheFileIntoANewFolderOfItsName) {
    SaveRequest request = Request("n");
    request.mode = FolderMode::OwnFolder;
    ExpectEnded(Save(request));
    EXPECT_FALSE(PathExists(In("n.txt")));
    EXPECT_EQ(ReadFileBytes(In("n/n.txt")), "abc\r\n");
}

struct SavedPathCase {
    const char* label;
    FolderMode mode;
    const char* made; // relative to the save folder
    friend void PrintTo(const SavedPathCase& c, std::ostream* out) { *out << c.label; }
};

class SavedPathTest : public SaveCaptureTest, public testing::WithParamInterface<SavedPathCase> {};

// The window's log names where the text went; the result is where it read that.
TEST_P(SavedPathTest, ASavedResultNamesWhereTheTextWent) {
    SaveRequest request = Request("n");
    request.mode = GetParam().mode;
    const SaveResult result = Save(request);
    ExpectEnded(result);
    EXPECT_EQ(result.path, In(GetParam().made));
    EXPECT_TRUE(PathExists(result.path));
}

INSTANTIATE_TEST_SUITE_P(Modes, SavedPathTest,
                         testing::Values(SavedPathCase{"plainFile", FolderMode::PlainFile, "n.txt"},
                                         SavedPathCase{"ownFolder", FolderMode::OwnFolder,
                                                       "n/n.txt"},
                                         SavedPathCase{"folderOnly", FolderMode::FolderOnly, "n"}),
                         [](const auto& test_info) { return std::string(test_info.param.label); });

TEST_F(SaveCaptureTest, OwnFolderOntoAnExistingFolderKeepsTheFileAndStaysSilent) {
    ASSERT_TRUE(files.MakeFolder(In("n")).Ok());
    SaveRequest request = Request("n");
    request.mode = FolderMode::OwnFolder;
    ExpectFailed(Save(request), 0);
    EXPECT_EQ(ReadFileBytes(In("n.txt")), "abc\r\n");
    EXPECT_FALSE(PathExists(In("n/n.txt")));
}

TEST_F(SaveCaptureTest, FolderOnlyMakesAnEmptyFolderAndWritesNothing) {
    SaveRequest request = Request("n");
    request.mode = FolderMode::FolderOnly;
    ExpectEnded(Save(request));
    EXPECT_TRUE(IsFolder(In("n")));
    EXPECT_FALSE(PathExists(In("n.txt")));
    EXPECT_FALSE(PathExists(In("n/n.txt")));
}

TEST_F(SaveCaptureTest, FolderOnlyOntoAnExistingFolderStaysSilent) {
    ASSERT_TRUE(files.MakeFolder(In("n")).Ok());
    SaveRequest request = Request("n");
    request.mode = FolderMode::FolderOnly;
    ExpectFailed(Save(request), 0);
}

TEST_F(SaveCaptureTest, AnEmptyNameWritesDotTxtAndCannotMakeAFolder) {
    ExpectEnded(Save(Request("")));
    EXPECT_EQ(ReadFileBytes(In(".txt")), "abc\r\n");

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
    request.folder = folder.path() + c.folderSuffix;
    request.mode = c.mode;
    const int descriptorsBefore = test::OpenDescriptorCount();
    ExpectFailed(Save(request), c.beeps);
    // Nothing a failed attempt opened is left open.
    EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore);
    EXPECT_FALSE(PathExists(folder.path() + c.folderSuffix + c.name + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SaveFailureTest,
    testing::Values(
        FailureCase{"missingFolder", "/gone/", "n", FolderMode::PlainFile, 1},
        FailureCase{"missingFolderOwnFolder", "/gone/", "n", FolderMode::OwnFolder, 1},
        FailureCase{"missingFolderFolderOnly", "/gone/", "n", FolderMode::FolderOnly, 1},
        FailureCase{"nameThroughMissingSubFolder", "/", "sub/n", FolderMode::PlainFile, 1},
        FailureCase{"nameTooLong", "/", std::string(300, 'x'), FolderMode::PlainFile, 1}),
    [](const auto& test_info) { return std::string(test_info.param.label); });

TEST_F(SaveCaptureTest, AFolderTextThatIsAFileGivesPathNotFound) {
    test::WriteFileBytes(In("file.txt"), "keep");
    SaveRequest request = Request("n");
    request.folder = In("file.txt/");
    ExpectFailed(Save(request), 1);
    EXPECT_EQ(ReadFileBytes(In("file.txt")), "keep");
}

TEST_F(SaveCaptureTest, AFullDiskFailsSilentlyAndLeavesNothingOpen) {
    ASSERT_EQ(::symlink("/dev/full", In("full.txt").c_str()), 0);
    const int descriptorsBefore = test::OpenDescriptorCount();
    ExpectFailed(Save(Request("full")), 0);
    EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore);
}

TEST_F(SaveCaptureTest, ARecordCutShortIsTakenBackOut) {
    // A file-size limit makes the write stop part-way, as a disk that fills up mid-record does.
    test::WriteFileBytes(In("n.txt"), "old\r\n");
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 4096; // room for the append journal, not for the record
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    SaveRequest request = Request("n");
    const std::string longer(8192, 'r'); // a record longer than the limit
    request.capturedText = longer;
    const SaveResult result = Save(request);

    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    ExpectFailed(result, 0);
    EXPECT_EQ(ReadFileBytes(In("n.txt")), "old\r\n");
}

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
    request.folder = folder.withSeparator() + c.folderTail;
    request.mode = c.mode;
    const SaveResult result = Save(request);
    ExpectFailed(result, 1);
    EXPECT_EQ(result.status.failure, SaveFailure::BadName);
    EXPECT_EQ(result.step, SaveStep::CheckName);
    EXPECT_EQ(ReadFileBytes(In("a")), "keep");
    EXPECT_EQ(EntryCount(folder.path()), 1) << "something was made";
}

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
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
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
