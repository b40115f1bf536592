// One key put onto a settings text: every other byte stays as it was.
#include "platform/settings_file/ini_escape.h"
#include "platform/settings_file/ini_merge.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

// Each case holds a whole settings text before and after one key is written. The test turns key
// and value into a stored line with IniValueLine, lets IniWithLine place it in the group
// "Settings", and compares the complete result, so a lost blank, comment or line break fails as
// surely as a wrong value.
struct MergeCase {
    const char* label;
    std::string before;
    // The plain name, not its spelling in the file: "Note" finds N%6Fte, since %6F is "o".
    const char* key;
    const char* value;
    std::string after;
};

class IniWithLineTest : public testing::TestWithParam<MergeCase> {};

TEST_P(IniWithLineTest, PutsInOneLineAndLeavesEveryOtherByte) {
    const MergeCase& c = GetParam();
    // IniValueLine sees only key and value, so the CRLF cases pass only if IniWithLine takes the
    // line break from the text around it.
    EXPECT_EQ(IniWithLine(c.before, "Settings", c.key, IniValueLine(c.key, c.value)), c.after);
}

// In "  Note = old ;why" the indent and the comment from ";" stay, while the blanks around "=" and
// before ";" go with the old value. A new key goes right after the group's last line, before the
// blank line that follows. Labels become test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniWithLineTest,
    testing::Values(MergeCase{"Empty", "", "Note", "n", "[Settings]\nNote=n\n"},
                    MergeCase{"ReplacedWhereItStands", "[Settings]\nPrefix=a\nNote=old\nSounds=1\n",
                              "Note", "new", "[Settings]\nPrefix=a\nNote=new\nSounds=1\n"},
                    MergeCase{"CrLfBlanksAndCommentKept",
                              "; mine\r\n[Settings]\r\n  Note = old ;why\r\n", "Note", "new",
                              "; mine\r\n[Settings]\r\n  Note=new;why\r\n"},
                    MergeCase{"AddedAfterTheGroupsLastLine",
                              "[Settings]\nPrefix=a\n\n[Other]\nx=1\n", "Note", "n",
                              "[Settings]\nPrefix=a\nNote=n\n\n[Other]\nx=1\n"},
                    MergeCase{"AddedWithTheGroupsLineBreak", "[Settings]\r\nPrefix=a\r\n", "Note",
                              "n", "[Settings]\r\nPrefix=a\r\nNote=n\r\n"},
                    MergeCase{"LastLineWithoutABreak", "[Settings]\nPrefix=a", "Note", "n",
                              "[Settings]\nPrefix=a\nNote=n\n"},
                    MergeCase{"GroupAddedAtTheEnd", "[Other]\nNote=theirs", "Note", "n",
                              "[Other]\nNote=theirs\n\n[Settings]\nNote=n\n"},
                    // QSettings reads the last one: that is the one replaced.
                    MergeCase{"TwiceInTwoSections", "[Settings]\nNote=a\n[X]\n[Settings]\nNote=b\n",
                              "Note", "n", "[Settings]\nNote=a\n[X]\n[Settings]\nNote=n\n"},
                    MergeCase{"EscapedKeyIsTheSameKey", "[Settings]\nN%6Fte=a\n", "Note", "n",
                              "[Settings]\nNote=n\n"},
                    MergeCase{"OtherSpellingsAreOtherKeys", "[Settings]\n\\Note=a\nnote=b\n",
                              "Note", "n", "[Settings]\n\\Note=a\nnote=b\nNote=n\n"},
                    MergeCase{"ByteOrderMarkKept", "\xef\xbb\xbf[Settings]\nNote=a\n", "Note", "n",
                              "\xef\xbb\xbf[Settings]\nNote=n\n"}),
    [](const auto& test) { return std::string(test.param.label); });

} // namespace
} // namespace quorvel
