#include "core/save_capture.h"
#include "platform/win32/win32_file_system.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

using test::ReadBytes;

class CountingBeeper final : public Beeper {
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// The core's save over the Win32 layer, on the real file system.
class Win32SaveCaptureTest : public testing::Test {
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

    test::Win32TempFolder folder;
    test::Win32TempFolder journalFolder;
    Win32FileSystem files{(journalFolder.path() / L"append.journal").wstring()};
    CountingBeeper beeper;
};

TEST_F(Win32SaveCaptureTest, PlainFileAppendsTheRecord) {
    SaveRequest request = Request();
    request.withSource = true;
    ASSERT_TRUE(Save(request).Saved());
    ASSERT_TRUE(Save(request).Saved());
    EXPECT_EQ(ReadBytes(folder.path() / L"Text-21.12.2009-09.05.07.txt"),
              "abc\r\n\r\nhttps://example.org/page\r\n"
              "abc\r\n\r\nhttps://example.org/page\r\n");
    EXPECT_EQ(beeper.beeps, 0);
}

TEST_F(Win32SaveCaptureTest, OwnFolderMovesTheFileIntoItsFolder) {
    SaveRequest request = Request("\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82"); // Текст
    request.mode = FolderMode::OwnFolder;
    ASSERT_TRUE(Save(request).Saved());
    EXPECT_EQ(ReadBytes(folder.path() / L"\u0422\u0435\u043a\u0441\u0442" /
                        L"\u0422\u0435\u043a\u0441\u0442.txt"),
              "abc\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / L"\u0422\u0435\u043a\u0441\u0442.txt"));
}

struct BeepCase {
    const char* label;
    std::string name;
    bool missingFolder;
    int beeps;
    friend void PrintTo(const BeepCase& c, std::ostream* out) { *out << c.label; }
};

class Win32SaveFailureTest : public Win32SaveCaptureTest,
                             public testing::WithParamInterface<BeepCase> {};

// A bad name and a missing folder beep once; nothing is written either way.
TEST_P(Win32SaveFailureTest, BeepsForABadNameOrAMissingFolder) {
    SaveRequest request = Request(GetParam().name);
    if (GetParam().missingFolder) {
        request.folder = folder.In("gone\\");
    }
    const SaveResult result = Save(request);
    EXPECT_FALSE(result.Saved());
    EXPECT_EQ(beeper.beeps, GetParam().beeps);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(Rows, Win32SaveFailureTest,
                         testing::Values(BeepCase{"DoubleQuote", "a\"b", false, 1},
                                         BeepCase{"ReservedName", "CON", false, 1},
                                         BeepCase{"Stream", "a:b", false, 1},
                                         BeepCase{"MissingFolder", "Text", true, 1}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(Win32SaveCaptureTest, FolderOnlyOnAnExistingFolderFailsSilently) {
    SaveRequest request = Request("f");
    request.mode = FolderMode::FolderOnly;
    ASSERT_TRUE(Save(request).Saved());
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / L"f"));
    EXPECT_FALSE(Save(request).Saved());
    EXPECT_EQ(beeper.beeps, 0);
}

} // namespace
} // namespace quorvel
