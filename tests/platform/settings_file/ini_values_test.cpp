// The settings file read as QSettings reads it: the Qt program's files, and files edited by hand,
// give the same texts without Qt. (On Linux, tests/platform/qt holds these against QSettings.)
#include "platform/settings_file/ini_escape.h"
#include "platform/settings_file/ini_values.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorvel {
namespace {

using Values = std::map<std::string, std::string>;

// Checks ParseIniText from two sides. The table gives it sound texts with the exact map of values
// expected from each, and a separate test gives it lines that do not read. The last test joins
// IniSectionLine and IniValueLine into a text and parses that, so writer and reader are held to
// the same escapes.
struct ReadCase {
    const char* label;
    std::string text;
    // Keyed as group/key. Keys under [General] carry no group part, while [%General] is an
    // ordinary group named General.
    Values values; // as QSettings 6 reads them
};

class IniValuesTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IniValuesTest, ReadsAsQSettingsReads) {
    const IniValues read = ParseIniText(GetParam().text);
    // Broken UTF-8 and unknown escapes count as readable: they change the value but must not set
    // damaged.
    EXPECT_FALSE(read.damaged);
    EXPECT_EQ(read.values, GetParam().values);
}

// Numeric escapes keep their low 16 bits: \x12345 becomes U+2345, and octal \777 is U+01FF. The
// unknown escape \q vanishes. A UTF-8 sequence may run across an escape: e2, \n, 82 ac gives the
// line feed first and then the euro sign, while c3, \n, b gives a line feed and one replacement
// character that uses up the b. A byte order mark is dropped as long as only quotes or escapes
// stand before it in the value. @Rect with four numbers reads as empty, with two it stays plain
// text.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniValuesTest,
    testing::Values(
        ReadCase{"Plain",
                 "[Settings]\nPrefix=Web-\nTransp=128\n",
                 {{"Settings/Prefix", "Web-"}, {"Settings/Transp", "128"}}},
        ReadCase{"BlanksAroundTrimmedQuotesKeep",
                 "[Settings]\n  Note =  a b  \nPrefix=\" x \"\n",
                 {{"Settings/Note", "a b"}, {"Settings/Prefix", " x "}}},
        ReadCase{
            "ListJoinedWithComma", "[Settings]\nPrefix=a, b ,c\n", {{"Settings/Prefix", "a,b,c"}}},
        ReadCase{"Escapes",
                 "[Settings]\nNote=a\\r\\nb\\t\\\"\\\\\\x41\\101\\q\n",
                 {{"Settings/Note", "a\r\nb\t\"\\AA"}}},
        ReadCase{
            "HexWrapsAtSixteenBits", "[S]\nk=\\x12345 \\777\n", {{"S/k", "\xe2\x8d\x85 \xc7\xbf"}}},
        ReadCase{"SurrogatePairEscaped", "[S]\nk=\\xd83d\\xde42\n", {{"S/k", "\xf0\x9f\x99\x82"}}},
        ReadCase{"LoneSurrogateIsAQuestionMark", "[S]\nk=\\xd800\n", {{"S/k", "?"}}},
        ReadCase{"TypedForms",
                 "[S]\na=@@x)\nb=@String(t)\nc=@Invalid()\nd=@Rect(1 2 3 4)\ne=@Rect(1 2)\n"
                 "f=@Foo(x)\ng=@x,@@y\nh=@@x,y\ni=@ByteArray(\xc3\xa9\xd0\x96)\nj=@Size(1 2)\n",
                 {{"S/a", "@x)"},
                  {"S/b", "t"},
                  {"S/c", ""},
                  {"S/d", ""},
                  {"S/e", "@Rect(1 2)"},
                  {"S/f", "@Foo(x)"},
                  {"S/g", ""},
                  {"S/h", "@x,y"},
                  {"S/i", "\xef\xbf\xbd?"},
                  {"S/j", ""}}},
        ReadCase{"ByteOrderMarks",
                 "\xef\xbb\xbf[S]\na=\xef\xbb\xbfx\nb=\"\"\xef\xbb\xbfy\nc=a\\x1\xef\xbb\xbf"
                 "z\nd=\\x1\xef\xbb\xbfw\n",
                 {{"S/a", "x"}, {"S/b", "y"}, {"S/c", "a\x01\xef\xbb\xbfz"}, {"S/d", "\x01w"}}},
        ReadCase{"BrokenUtf8",
                 "[S]\na=Caf\xe9-\nb=a\xe0\x80\x80z\nc=a\xc3\\nbc\nd=a\xc3\nf=a\xe2\\n\x82\xac"
                 "b\n",
                 {{"S/a", "Caf\xef\xbf\xbd-"},
                  {"S/b", "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz"},
                  {"S/c", "a\n\xef\xbf\xbd"
                          "c"},
                  {"S/d", "a"},
                  {"S/f", "a\n\xe2\x82\xac"
                          "b"}}},
        ReadCase{"EscapedKeys",
                 "[S]\nN%6Fte=1\n%U00e9=2\n%U0x41=3\n%0x=4\n",
                 {{"S/Note", "1"}, {"S/\xc3\xa9", "2"}, {"S/A", "3"}, {"S/%0x", "4"}}},
        // The later section's name wins where two name the same key; a key that QSettings
        // cannot look up (an empty part) reads as the value under its looked-up name.
        ReadCase{"SectionsInTheOrderOfTheirNames",
                 "[General]\nS\\a=1\n[S]\na=2\n[S\\]\na=3\n",
                 {{"S/a", "2"}, {"S//a", "2"}}},
        ReadCase{"GeneralAndEscapedGeneral",
                 "[General]\ntop=1\n[%General]\nk=2\n",
                 {{"top", "1"}, {"General/k", "2"}}},
        ReadCase{"CommentsAndCrLf",
                 "; c\r\n[Settings]\r\nPrefix=a;b\r\n\r\nNote=\"x;y\"\r\n",
                 {{"Settings/Prefix", "a"}, {"Settings/Note", "x;y"}}}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(IniValuesTest, ALineThatDoesNotReadAloneIsDamagedAndLeftOut) {
    // "badline" has no equals sign and the quote in Note never closes. Neither takes the good
    // Prefix line with it, so values is usable even when damaged is set.
    const IniValues read = ParseIniText("[Settings]\nPrefix=Good-\nbadline\nNote=\"open\n");
    EXPECT_TRUE(read.damaged);
    EXPECT_EQ(read.values, (Values{{"Settings/Prefix", "Good-"}}));
}

// Every text the store writes reads back as itself.
TEST(IniValuesTest, AWrittenValueReadsBackAsItself) {
    // Each text would change if written bare: outer blanks would be trimmed, ";" would start a
    // comment, a leading "@" would read as a typed value. A hex escape reads on through hex
    // digits, so the "a" and "F9" after control characters must not be drawn into it. The text
    // with a NUL needs its length of 4, as a plain literal would end at the NUL.
    const std::string texts[] = {"",
                                 " lead",
                                 "trail ",
                                 "a,b;c=d",
                                 "@Variant(x)",
                                 "@@",
                                 "\"q\" \\",
                                 "one\r\ntwo\r\n",
                                 "\x01"
                                 "a\x1f"
                                 "F9",
                                 std::string("a\0"
                                             "1b",
                                             4),
                                 "\xef\xbb\xbfnote",
                                 "x\r\n\xef\xbb\xbf"
                                 "1F",
                                 "Заметка — ёж 🙂",
                                 "[Settings]\nPrefix=x"};
    for (const std::string& text : texts) {
        const IniValues read =
            ParseIniText(IniSectionLine("Settings") + IniValueLine("Note", text));
        // Comparing the whole map also catches a text that breaks out of its line, as the last one
        // would by adding a section and a Prefix key.
        EXPECT_EQ(read.values, (Values{{"Settings/Note", text}})) << text;
    }
}

} // namespace
} // namespace quorvel
