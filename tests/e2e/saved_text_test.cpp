// Texts the real program saves from a real clipboard: byte for byte, however large or odd.
#include "tests/e2e/quorvel_test.h"

#include <ostream>

namespace quorvel::e2e {
namespace {

std::string TwentyMegabytes() {
    const std::string line = "Строка с текстом, line of text 0123456789 🙂\r\n";
    std::string text;
    text.reserve(20 * 1024 * 1024 + line.size());
    while (text.size() < 20 * 1024 * 1024) {
        text += line;
    }
    return text;
}

// Every control character but NUL, between Cyrillic and emoji, line breaks of each kind among
// them.
std::string CyrillicEmojiAndControls() {
    std::string text = "Привет, мир! Ёё 🙂🎉👍🏽 ";
    for (char c = 1; c < 0x20; ++c) {
        text += c;
    }
    return text + "\x7f lone CR\rCR LF\r\nLF\nend";
}

struct SavedTextCase {
    const char* name;
    std::string clipboard;
    bool bySavePicture = false; // click the floppy instead of Enter
    std::vector<std::pair<std::string, std::string>> settings;
};

void PrintTo(const SavedTextCase& c, std::ostream* out) {
    *out << c.name << " (" << c.clipboard.size() << " bytes)";
}

const SavedTextCase SavedTexts[] = {
    {"Plain", "abc", false, {}},
    {"BySavePicture", "saved by the floppy", true, {}},
    {"CyrillicEmojiAndControls", CyrillicEmojiAndControls(), false, {}},
    {"TwentyMegabytes", TwentyMegabytes(), false, {}},
    // There is no sound device here: the cue fails quietly and the save goes on.
    {"SoundsOnWithoutSoundDevice", "with sounds", false, {{"Sounds", "1"}}},
};

class SavedTextTest : public QuorvelTest, public ::testing::WithParamInterface<SavedTextCase> {};

TEST_P(SavedTextTest, SavesTheClipboardByteExactAndEnds) {
    const SavedTextCase& c = GetParam();
    auto settings = c.settings;
    settings.emplace_back("Prefix", "Fixed-");
    session_.WriteSettings(settings);
    const auto owner = HoldClipboard(c.clipboard, {"--mode=text"});
    ASSERT_NO_FATAL_FAILURE(Start({"the source"}));

    session_.TypeName("saved");
    if (c.bySavePicture) {
        session_.ClickAt(window_, SavePicture);
    } else {
        session_.Key("Return");
    }
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());

    EXPECT_EQ(FolderNames(session_.saveFolder()), std::vector<std::string>{"saved.txt"});
    const std::string saved = ReadBytes(session_.saveFolder() + "saved.txt");
    EXPECT_EQ(saved.size(), c.clipboard.size() + 2);
    EXPECT_TRUE(saved == c.clipboard + "\r\n") << "the record differs from the clipboard's bytes";
    EXPECT_EQ(session_.x().Bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, SavedTextTest, ::testing::ValuesIn(SavedTexts),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

} // namespace
} // namespace quorvel::e2e
