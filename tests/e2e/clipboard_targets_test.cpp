// Owners that hold their text under a target other than UTF8_STRING, or answer a text target
// with something that is not text: the program saves the text whole or, when it cannot be
// read, beeps and writes nothing.
#include "tests/e2e/quorvel_test.h"

#include <optional>
#include <ostream>

namespace quorvel::e2e {
namespace {

struct TargetCase {
    const char* name;
    std::vector<std::string> ownerArguments;
    std::string clipboard;            // the owner's text, in UTF-8
    std::optional<std::string> saved; // nothing: the text is unknown and nothing is written
};

void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.name;
}

const TargetCase Targets[] = {
    {"MimeOnly",
     {"--mode=mime"},
     "Привет 🙂 tab\tCR LF\r\n",
     "Привет 🙂 tab\tCR LF\r\n"},
    {"MimeOnlyUpperCaseCharset", {"--mode=mime-upper"}, "Ёлка", "Ёлка"},
    {"CompoundTextOnly", {"--mode=compound"}, "Съешь ещё café ©", "Съешь ещё café ©"},
    {"ListedTextAnsweredInFormat32", {"--mode=wrong-format"}, "Привет!!", std::nullopt},
    {"ListedTextAnsweredAsImage", {"--mode=wrong-type"}, "Привет", std::nullopt},
    {"IncrThatNeverEnds", {"--mode=endless", "--chunk-bytes=1048576"}, "x", std::nullopt},
};

class ClipboardTargetTest : public QuorvelTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ClipboardTargetTest, SavesTheTextWholeOrBeepsAndWritesNothing) {
    const TargetCase& c = GetParam();
    session_.WriteSettings();
    const auto owner = HoldClipboard(c.clipboard, c.ownerArguments);
    ASSERT_NO_FATAL_FAILURE(Start());

    session_.TypeName("owner");
    session_.Key("Return");
    if (c.saved) {
        ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
        EXPECT_EQ(FolderNames(session_.saveFolder()), std::vector<std::string>{"owner.txt"});
        EXPECT_TRUE(ReadBytes(session_.saveFolder() + "owner.txt") == *c.saved + "\r\n")
            << "the record differs from the clipboard's text";
        EXPECT_EQ(session_.x().Bells(), 0);
        return;
    }
    ExpectBeepAndNothingSaved();
}

INSTANTIATE_TEST_SUITE_P(Owners, ClipboardTargetTest, ::testing::ValuesIn(Targets),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace quorvel::e2e
