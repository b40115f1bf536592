#include "core/name_rules.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct NameCase {
    std::string prefix;
    std::string name;
    friend void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.prefix << '"'; }
};

class ComposeNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ComposeNameTest, PrefixThenStamp) {
    EXPECT_EQ(ComposeName(GetParam().prefix, "21.12.2009-09.05.07"), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, ComposeNameTest,
    testing::Values(NameCase{"Text-", "Text-21.12.2009-09.05.07"},
                    NameCase{" ", "21.12.2009-09.05.07"}, // one space stands for no prefix
                    NameCase{"", "21.12.2009-09.05.07"}, NameCase{"  ", "  21.12.2009-09.05.07"},
                    // The name box cuts to 128 characters; ComposeName itself cuts nothing.
                    NameCase{std::string(110, 'p'), std::string(110, 'p') + "21.12.2009-09.05.07"},
                    NameCase{"Заметка-", "Заметка-21.12.2009-09.05.07"}),
    [](const auto& testInfo) {
        // A row by its prefix; the long and the Cyrillic ones by what they are.
        const std::string& prefix = testInfo.param.prefix;
        if (prefix.size() > 32) {
            return std::string("Long");
        }
        if (prefix.find('\xD0') != std::string::npos) {
            return std::string("Cyrillic");
        }
        return test::CaseName(prefix == " " ? "OneSpace" : prefix == "  " ? "TwoSpaces" : prefix);
    });

TEST(ForbiddenNameCharsTest, ExactlyTheEightCharacters) {
    EXPECT_EQ(ForbiddenNameChars.size(), 8u);
    for (char32_t c : {U'\\', U'/', U':', U'*', U'?', U'<', U'>', U'|'}) {
        EXPECT_TRUE(IsForbiddenNameChar(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : {U'"', U'a', U'.', U'-', U' ', U'Ж', U'\0', U'\x2215' /* division slash */}) {
        EXPECT_FALSE(IsForbiddenNameChar(c)) << static_cast<unsigned>(c);
    }
}

std::string Times(std::size_t count, std::string_view piece) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

struct FitCase {
    const char* label;
    std::string name;
    std::string fitted;
    friend void PrintTo(const FitCase& c, std::ostream* out) { *out << c.label; }
};

class FitNameTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitNameTest, CutsToCharactersAndBytesAtACodePointBoundary) {
    const std::string_view fitted = FitName(GetParam().name);
    EXPECT_EQ(fitted, GetParam().fitted);
    EXPECT_LE(fitted.size() + std::string_view(".txt").size(), 255u);
}

// "Ж" is 2 bytes, "語" 3, "😀" 4 (a surrogate pair in UTF-16), "é" as e + U+0301 is 1 + 2.
INSTANTIATE_TEST_SUITE_P(
    Names, FitNameTest,
    testing::Values(
        FitCase{"empty", "", ""}, FitCase{"asciiShort", "Text-1", "Text-1"},
        FitCase{"ascii128", std::string(128, 'a'), std::string(128, 'a')},
        FitCase{"ascii200", std::string(200, 'a'), std::string(128, 'a')},
        // 128 Cyrillic characters are 256 bytes: 125 of them fill 250 bytes, a 126th would
        // make 252.
        FitCase{"cyrillic128", Times(128, "Ж"), Times(125, "Ж")},
        FitCase{"cyrillicAfterOneAscii", "a" + Times(130, "Ж"), "a" + Times(125, "Ж")},
        FitCase{"cjk100", Times(100, "語"), Times(83, "語")},
        FitCase{"emoji128", Times(128, "😀"), Times(62, "😀")},
        // An emoji as the 128th character still counts as one.
        FitCase{"emojiAsThe128th", std::string(127, 'a') + "😀", std::string(127, 'a') + "😀"},
        FitCase{"emojiAsThe129th", std::string(128, 'a') + "😀", std::string(128, 'a')},
        // Three bytes left: the four of the emoji do not go in halfway.
        FitCase{"emojiAcrossTheByteLimit", Times(124, "Ж") + "😀", Times(124, "Ж")},
        FitCase{"emojiEndingAtTheByteLimit", Times(123, "Ж") + "a" + "😀x",
                Times(123, "Ж") + "a" + "😀"},
        // A combining mark is a character of its own and may be cut away from its letter.
        FitCase{"combiningMark", std::string(127, 'a') + "e\xCC\x81", std::string(127, 'a') + "e"}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(FitNameTest, BytesThatAreNotUtf8AreNeverSplitFromWhatFollows) {
    // A stray continuation byte cannot start a character: it stays with the one before it.
    const std::string name = std::string(128, 'a') + "\x80" + "b";
    EXPECT_EQ(FitName(name), std::string(128, 'a') + "\x80");
}

struct EditCase {
    const char* label;
    std::string head;
    std::string inserted;
    std::string tail;
    std::string name;
    friend void PrintTo(const EditCase& c, std::ostream* out) { *out << c.label; }
};

class FitNameEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(FitNameEditTest, CutsWhatCameInAndKeepsTheRest) {
    const EditCase& c = GetParam();
    EXPECT_EQ(FitNameEdit(c.head, c.inserted, c.tail), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, FitNameEditTest,
    testing::Values(
        EditCase{"fits", "ab", "cd", "ef", "abcdef"},
        // A full box refuses a typed character wherever the caret is.
        EditCase{"typedIntoAFullBox", std::string(64, 'a'), "x", std::string(64, 'b'),
                 std::string(64, 'a') + std::string(64, 'b')},
        EditCase{"typedCyrillicIntoAFullBox", Times(125, "Ж"), "Ж", "", Times(125, "Ж")},
        // A paste into the middle keeps its own first characters and the text after the caret.
        EditCase{"pasteInTheMiddle", "head-", std::string(200, 'p'), "-tail",
                 "head-" + std::string(118, 'p') + "-tail"},
        EditCase{"emojiPasteWithTwoBytesLeft", Times(124, "Ж") + "a", "😀😀", "",
                 Times(124, "Ж") + "a"},
        EditCase{"tooLongAroundTheEdit", std::string(100, 'a'), "x", std::string(100, 'b'),
                 std::string(100, 'a') + std::string(28, 'b')}),
    [](const auto& row) { return std::string(row.param.label); });

} // namespace
} // namespace quorvel
