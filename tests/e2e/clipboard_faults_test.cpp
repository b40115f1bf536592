// Clipboard owners that fail the program at start-up: one that dies in the middle of a long
// answer, one that never answers, one that offers no text.
#include "tests/e2e/quorvel_test.h"

#include <ostream>

namespace quorvel::e2e {
namespace {

struct OwnerCase {
    const char* name;
    std::vector<std::string> ownerArguments;
    bool saves; // false: the text is unknown, so the save beeps and the window stays open
};

void PrintTo(const OwnerCase& c, std::ostream* out) {
    *out << c.name;
}

const OwnerCase Owners[] = {
    {"DiesMidTransfer", {"--mode=die-incr", "--chunks-before-death=2"}, false},
    {"NeverAnswers", {"--mode=silent"}, false},
    // No text on the clipboard is an empty text, saved as an empty record.
    {"OffersNoText", {"--mode=notext"}, true},
};

class ClipboardOwnerTest : public QuorvelTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(ClipboardOwnerTest, NeitherHangsNorSavesAWrongText) {
    const OwnerCase& c = GetParam();
    session_.WriteSettings();
    const auto owner = HoldClipboard(std::string(1024 * 1024, 'x'), c.ownerArguments);
    ASSERT_NO_FATAL_FAILURE(Start());

    session_.TypeName("owner");
    session_.Key("Return");
    if (c.saves) {
        ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
        EXPECT_EQ(ReadBytes(session_.saveFolder() + "owner.txt"), "\r\n");
        EXPECT_EQ(session_.x().Bells(), 0);
        return;
    }
    ExpectBeepAndNothingSaved();
}

INSTANTIATE_TEST_SUITE_P(Faults, ClipboardOwnerTest, ::testing::ValuesIn(Owners),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

} // namespace
} // namespace quorvel::e2e
