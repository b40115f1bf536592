// The save's contract, run against the FileSystem of the platform this executable is built for.
#include "tests/contract/save_capture_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvel {
namespace {

using test::SaveCaptureTest;

// One row of the table: what goes into the request and the exact bytes the file must then hold.
// The "plain" and "emptyText" rows carry a source with withSource false, so they show that the
// flag keeps it out and not an empty text.
struct RecordCase {
    const char* label;
    std::string captured;
    bool withSource;
    std::string source;
    std::string bytes;
    // googletest finds this through the argument's type and prints the label where it would
    // otherwise dump the struct's raw bytes.
    friend void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.label; }
};

class SaveRecordTest : public SaveCaptureTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(SaveRecordTest, ANewFileHoldsExactlyOneRecord) {
    SaveRequest request = Request();
    request.capturedText = GetParam().captured;
    request.withSource = GetParam().withSource;
    request.sourceText = GetParam().source;
    ExpectEnded(Save(request));
    EXPECT_EQ(Read("Text-21.12.2009-09.05.07.txt"), GetParam().bytes);
}

// A record is the text and CRLF; with a source, an empty line, the source and CRLF follow. An
// empty source still gets its line, so "abc" is followed by three CRLFs, and an empty text still
// makes a file of one CRLF.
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

// The new record starts right after the old bytes, with no separator of its own: the file's last
// CRLF is what keeps the two apart.
TEST_F(SaveCaptureTest, AppendsAfterWhatTheFileHolds) {
    target->Write(In("n.txt"), "first\r\n");
    ExpectEnded(Save(Request("n")));
    EXPECT_EQ(Read("n.txt"), "first\r\nabc\r\n");
}

// The default name holds a time to the second, so both saves must see the same moment to reach one
// file. No empty line parts the two records.
TEST_F(SaveCaptureTest, EachSaveAppendsItsRecord) {
    SaveRequest request = Request();
    request.withSource = true;
    ASSERT_TRUE(Save(request).Saved());
    ASSERT_TRUE(Save(request).Saved());
    EXPECT_EQ(Read("Text-21.12.2009-09.05.07.txt"), "abc\r\n\r\nhttps://example.org/page\r\n"
                                                    "abc\r\n\r\nhttps://example.org/page\r\n");
    EXPECT_EQ(beeper.beeps, 0);
}

class OwnFolderNameTest : public SaveCaptureTest,
                          public testing::WithParamInterface<const char*> {};

TEST_P(OwnFolderNameTest, MovesTheFileIntoANewFolderOfItsName) {
    const std::string name = GetParam();
    SaveRequest request = Request(name);
    request.mode = FolderMode::OwnFolder;
    ExpectEnded(Save(request));
    // Together with the read below this tells a move from a copy: the file may remain only inside
    // the folder.
    EXPECT_FALSE(Exists(name + ".txt"));
    EXPECT_EQ(Read(name + "/" + name + ".txt"), "abc\r\n");
}

// The second name is spelled as UTF-8 bytes, two to a letter, so it stays the same whatever
// character set the compiler assumes for the source.
INSTANTIATE_TEST_SUITE_P(Names, OwnFolderNameTest,
                         testing::Values("n", "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82"), // Текст
                         [](const auto& test_info) {
                             // Test names may hold only ASCII letters, digits and underscores, so
                             // the value itself cannot serve. A third value would need a label
                             // here, or "cyrillic" would come twice and googletest refuses
                             // duplicates.
                             return test_info.index == 0 ? "latin" : "cyrillic";
                         });

struct SavedPathCase {
    const char* label;
    FolderMode mode;
    // For FolderOnly this is the folder itself, as that mode makes no file to name.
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
    // Compared as text, so the result must spell the path just as In() does, separators included.
    EXPECT_EQ(result.path, In(GetParam().made));
    EXPECT_TRUE(target->Exists(result.path));
}

INSTANTIATE_TEST_SUITE_P(Modes, SavedPathTest,
                         testing::Values(SavedPathCase{"plainFile", FolderMode::PlainFile, "n.txt"},
                                         SavedPathCase{"ownFolder", FolderMode::OwnFolder,
                                                       "n/n.txt"},
                                         SavedPathCase{"folderOnly", FolderMode::FolderOnly, "n"}),
                         [](const auto& test_info) { return std::string(test_info.param.label); });

// The text is written to n.txt before the move into the folder is tried. When the folder is
// already there the save counts as failed, yet the text survives in the plain file.
TEST_F(SaveCaptureTest, OwnFolderOntoAnExistingFolderKeepsTheFileAndStaysSilent) {
    ASSERT_TRUE(Files().MakeFolder(In("n")).Ok());
    SaveRequest request = Request("n");
    request.mode = FolderMode::OwnFolder;
    ExpectFailed(Save(request), 0);
    EXPECT_EQ(Read("n.txt"), "abc\r\n");
    EXPECT_FALSE(Exists("n/n.txt"));
}

// The request still carries its captured text, which this mode drops: neither the plain file nor
// one inside the folder may appear.
TEST_F(SaveCaptureTest, FolderOnlyMakesAnEmptyFolderAndWritesNothing) {
    SaveRequest request = Request("n");
    request.mode = FolderMode::FolderOnly;
    ExpectEnded(Save(request));
    EXPECT_TRUE(target->IsFolder(In("n")));
    EXPECT_FALSE(Exists("n.txt"));
    EXPECT_FALSE(Exists("n/n.txt"));
}

TEST_F(SaveCaptureTest, FolderOnlyOntoAnExistingFolderStaysSilent) {
    ASSERT_TRUE(Files().MakeFolder(In("n")).Ok());
    SaveRequest request = Request("n");
    request.mode = FolderMode::FolderOnly;
    ExpectFailed(Save(request), 0);
}

// Here the folder in the way comes from the save itself and not from the test, so repeating a
// request that worked is a failure too.
TEST_F(SaveCaptureTest, FolderOnlyTwiceFailsSilentlyTheSecondTime) {
    SaveRequest request = Request("f");
    request.mode = FolderMode::FolderOnly;
    ASSERT_TRUE(Save(request).Saved());
    EXPECT_TRUE(target->IsFolder(In("f")));
    EXPECT_FALSE(Save(request).Saved());
    EXPECT_EQ(beeper.beeps, 0);
}

TEST_F(SaveCaptureTest, AMissingFolderBeepsOnceAndWritesNothing) {
    SaveRequest request = Request("Text");
    // The folder is given with a trailing separator, borrowed from the last character of the
    // target's own folder so that it suits the platform. That path must not be empty, as back()
    // needs a character.
    request.folder = In("gone") + target->Folder().back();
    ExpectFailed(Save(request), 1);
    // Looks at the whole root, so the save may neither create the missing folder nor put the text
    // elsewhere beneath it.
    EXPECT_TRUE(target->IsEmptyFolder(Root()));
}

} // namespace
} // namespace quorvel
