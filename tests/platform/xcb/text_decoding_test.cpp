// The pieces that turn an owner's targets and bytes into UTF-8: which targets are text, which
// bytes are UTF-8, and Xlib's compound text decoding against the test's Xvfb.
#include "platform/xcb/compound_text.h"
#include "platform/xcb/text_target.h"
#include "platform/xcb/utf8_validity.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace quorvel {
namespace {

using namespace std::string_literals;

// One target name and the kind it must map to; TextTarget::None stands for a name that is not
// taken as text.
struct TargetName {
    std::string name;
    TextTarget target;
};

// The quotes keep the row with the empty name visible in a failure message.
void PrintTo(const TargetName& row, std::ostream* out) {
    *out << '"' << row.name << '"';
}

class TextTargetOfNameTest : public testing::TestWithParam<TargetName> {};

TEST_P(TextTargetOfNameTest, KnowsTheTextTargets) {
    EXPECT_EQ(TextTargetOfName(GetParam().name), GetParam().target);
}

// Case and a space after the semicolon do not matter in the MIME rows, but the charset does:
// utf-16 gives None, while text/plain with no charset is a kind of its own. gtest accepts only
// letters, digits and underscores in row names, so the target names go through CaseName first.
INSTANTIATE_TEST_SUITE_P(
    Names, TextTargetOfNameTest,
    testing::Values(TargetName{"UTF8_STRING", TextTarget::Utf8String},
                    TargetName{"text/plain;charset=utf-8", TextTarget::Utf8Mime},
                    TargetName{"text/plain;charset=UTF-8", TextTarget::Utf8Mime},
                    TargetName{"TEXT/PLAIN; Charset=Utf-8", TextTarget::Utf8Mime},
                    TargetName{"STRING", TextTarget::String}, TargetName{"TEXT", TextTarget::Text},
                    TargetName{"COMPOUND_TEXT", TextTarget::CompoundText},
                    TargetName{"text/plain", TextTarget::PlainMime},
                    // Atom names are case-sensitive; only MIME types are not.
                    TargetName{"utf8_string", TextTarget::None},
                    TargetName{"text/plain;charset=iso-8859-1", TextTarget::None},
                    TargetName{"text/plain;charset=utf-16", TextTarget::None},
                    TargetName{"text/html", TextTarget::None},
                    TargetName{"image/png", TextTarget::None},
                    TargetName{"TARGETS", TextTarget::None}, TargetName{"", TextTarget::None}),
    [](const auto& testInfo) { return test::CaseName(testInfo.param.name); });

struct Utf8Row {
    const char* name;
    // A std::string, not a char pointer, so that a NUL counts as content: "a\0b"s is three bytes.
    std::string bytes;
    bool wellFormed;
};

void PrintTo(const Utf8Row& row, std::ostream* out) {
    *out << row.name;
}

class IsWellFormedUtf8Test : public testing::TestWithParam<Utf8Row> {};

TEST_P(IsWellFormedUtf8Test, JudgesTheBytes) {
    EXPECT_EQ(IsWellFormedUtf8(GetParam().bytes), GetParam().wellFormed);
}

// The rows sit on both sides of the limits. F4 8F BF BF is U+10FFFF, the last code point, and F4
// 90 80 80 would be 0x110000. C0 AF and E0 80 AF both spell 0x2F, the slash, in more bytes than it
// needs, and ED A0 80 would be the surrogate U+D800.
INSTANTIATE_TEST_SUITE_P(
    Bytes, IsWellFormedUtf8Test,
    testing::Values(Utf8Row{"Empty", "", true}, Utf8Row{"AsciiWithNul", "a\0b"s, true},
                    Utf8Row{"Cyrillic", "Привет", true}, Utf8Row{"Emoji", "\xF0\x9F\x99\x82", true},
                    Utf8Row{"HighestCodePoint", "\xF4\x8F\xBF\xBF", true},
                    Utf8Row{"Latin1Byte", "caf\xE9", false},
                    Utf8Row{"LoneContinuation", "\x80", false},
                    Utf8Row{"OverlongSlash", "\xC0\xAF", false},
                    Utf8Row{"OverlongThreeBytes", "\xE0\x80\xAF", false},
                    Utf8Row{"Surrogate", "\xED\xA0\x80", false},
                    Utf8Row{"AboveUnicode", "\xF4\x90\x80\x80", false},
                    Utf8Row{"CutShort", "\xD0", false},
                    Utf8Row{"CutShortFourBytes", "\xF0\x9F\x99", false}),
    [](const testing::TestParamInfo<Utf8Row>& param) { return std::string(param.param.name); });

struct CompoundRow {
    const char* name;
    std::string compound;
    // Empty when the text cannot be decoded whole, which is not the same as holding "": the Empty
    // row expects a value, the UnknownCharset row none.
    std::optional<std::string> utf8;
};

void PrintTo(const CompoundRow& row, std::ostream* out) {
    *out << row.name;
}

class CompoundTextToUtf8Test : public testing::TestWithParam<CompoundRow> {};

// The two optionals are equal only if both are empty or both hold the same text, so a failed
// decoding cannot pass for an empty string.
TEST_P(CompoundTextToUtf8Test, DecodesWithXlib) {
    EXPECT_EQ(CompoundTextToUtf8(GetParam().compound), GetParam().utf8);
}

// In the first mixed row the byte BF means П while ISO 8859-5 is selected, and E9 means é once
// Latin-1 is back. Bytes below 0x80, such as the space and "caf", are ASCII under either.
INSTANTIATE_TEST_SUITE_P(
    Bytes, CompoundTextToUtf8Test,
    testing::Values(CompoundRow{"Empty", "", ""s},
                    // ESC - L selects ISO 8859-5 for the right half, ESC - A goes back to Latin-1.
                    CompoundRow{"CyrillicThenLatin1",
                                "\x1B\x2D\x4C\xBF\xE0\xD8\xD2\xD5\xE2 caf\x1B\x2D\x41\xE9 \xA9",
                                "Привет café ©"s},
                    CompoundRow{"NulKept", "a\0b"s, "a\0b"s},
                    // A charset Xlib has no converter for: the text cannot be had whole.
                    CompoundRow{"UnknownCharset", "\x1B\x2D\x7A\x41", std::nullopt}),
    [](const testing::TestParamInfo<CompoundRow>& param) { return std::string(param.param.name); });

} // namespace
} // namespace quorvel
