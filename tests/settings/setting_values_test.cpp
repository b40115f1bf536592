/*
 * Checks how stored texts become setting values: transparency is clamped or rejected, sounds
 * accepts two exact texts, and notes change line-break form in both directions.
 */
#include "settings/setting_values.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct TranspCase {
    const char* stored;
    std::optional<int> alpha;
    // GoogleTest finds this friend by argument lookup and prints a failing case as its quoted
    // text.
    friend void PrintTo(const TranspCase& c, std::ostream* out) { *out << '"' << c.stored << '"'; }
};

class TranspFromTextTest : public testing::TestWithParam<TranspCase> {};

TEST_P(TranspFromTextTest, BringsStoredTextsIntoTheBarsRange) {
    EXPECT_EQ(TranspFromText(GetParam().stored), GetParam().alpha);
}

// Whole numbers are clamped to 32..255, so "31" gives 32 and "256" gives 255; digit runs too long
// for an int still clamp by their sign. Anything else, a leading space or trailing letters
// included, gives no value. Case names must stay unique after CaseName: "+" becomes "Plus" and "-"
// becomes "_".
INSTANTIATE_TEST_SUITE_P(
    Texts, TranspFromTextTest,
    testing::Values(TranspCase{"", std::nullopt}, TranspCase{"255", 255}, TranspCase{"128", 128},
                    TranspCase{"32", 32}, TranspCase{"31", 32}, TranspCase{"0", 32},
                    TranspCase{"-7", 32}, TranspCase{"+100", 100}, TranspCase{"256", 255},
                    TranspCase{"99999999999999999999999", 255},
                    TranspCase{"-99999999999999999999999", 32}, TranspCase{"abc", std::nullopt},
                    TranspCase{"12abc", std::nullopt}, TranspCase{" 128", std::nullopt},
                    TranspCase{"12.5", std::nullopt}, TranspCase{"+", std::nullopt},
                    TranspCase{"-", std::nullopt}),
    [](const auto& testInfo) { return test::CaseName(testInfo.param.stored); });

TEST(SoundsFromTextTest, OnlyOneAndTwoAreNotZero) {
    EXPECT_EQ(SoundsFromText("1"), 1);
    EXPECT_EQ(SoundsFromText("2"), 2);
    // The text itself must match: "01" and " 1" give 0 although both read as the number 1.
    for (const char* off : {"", "0", "3", "-1", "yes", "01", " 1"}) {
        EXPECT_EQ(SoundsFromText(off), 0) << '"' << off << '"';
    }
}

TEST(NoteTextTest, StoresLineBreaksAsCrLfAndReadsThemBack) {
    EXPECT_EQ(NoteToStored("a\nb\n\nc"), "a\r\nb\r\n\r\nc");
    EXPECT_EQ(NoteFromStored("a\r\nb\r\n\r\nc"), "a\nb\n\nc");
    // A lone CR is a character of the note, not a line break.
    EXPECT_EQ(NoteFromStored("a\rb\r"), "a\rb\r");
    // A round trip must also leave multi-byte UTF-8 untouched.
    EXPECT_EQ(NoteFromStored(NoteToStored("Привет\n🙂")), "Привет\n🙂");
}

} // namespace
} // namespace quorvel
