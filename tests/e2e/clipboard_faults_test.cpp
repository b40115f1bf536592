// Clipboard owners that fail the program at start-up: one that dies in the middle of a long
// answer, one that never answers, one that offers no text, one that refuses everything; and one
// that is only slow.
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
    // No text on the clipboard is an empty text, saved as an empty record.
    {"OffersNoText", {"--mode=notext"}, true},
    // As mutter's Xwayland bridge while the Wayland clipboard is empty.
    {"RefusesEverything", {"--mode=refuse-all"}, true},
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

// Under Xwayland (WAYLAND_DISPLAY set, naming no compositor with data-control, as mutter's
// session does) an owner refusing every request, as mutter's bridge does while the clipboard is
// empty, holds no text: read once more at the first focus, then filed as an empty record.
using XwaylandRefusalTest = QuorvelTest;

TEST_F(XwaylandRefusalTest, ARefusingOwnerIsAnEmptyClipboard) {
    session_.WriteSettings();
    const auto owner = HoldClipboard("Привет", {"--mode=refuse-all"});
    ASSERT_NO_FATAL_FAILURE(Start({}, {"WAYLAND_DISPLAY=wayland-quorvel-none"}));

    session_.TypeName("refused");
    session_.Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(ReadBytes(session_.saveFolder() + "refused.txt"), "\r\n");
    EXPECT_EQ(session_.x().Bells(), 0);
}

using ClipboardWaitTest = QuorvelTest;

// Over ssh -X, or swapped out: each answer comes after 3 s, past the 2 s after which an owner
// counts as slow, and Enter waits for the text.
TEST_F(ClipboardWaitTest, AnOwnerAnsweringAfterThreeSecondsHasItsTextSaved) {
    session_.WriteSettings();
    const auto owner = HoldClipboard("Медленный владелец", {"--mode=slow", "--delay-ms=3000"});
    ASSERT_NO_FATAL_FAILURE(Start());

    session_.TypeName("slow");
    session_.Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(ReadBytes(session_.saveFolder() + "slow.txt"), "Медленный владелец\r\n");
    EXPECT_EQ(session_.x().Bells(), 0);
}

// A silent owner is waited for while it lives; killed, its text is unknown: a beep, and a
// second Enter, finding nobody holding the clipboard, beeps again rather than save nothing.
TEST_F(ClipboardWaitTest, AnOwnerKilledWhileEnterWaitsLeavesNothingSaved) {
    session_.WriteSettings();
    auto owner = HoldClipboard("never sent", {"--mode=silent"});
    ASSERT_NO_FATAL_FAILURE(Start());

    session_.TypeName("silent");
    session_.Key("Return");
    owner.reset();
    EXPECT_TRUE(session_.x().WaitForBells(1, Clock::now() + Patience)) << "no beep";
    session_.Key("Return");
    EXPECT_TRUE(session_.x().WaitForBells(2, Clock::now() + Patience)) << "no second beep";
    EXPECT_TRUE(program_->Running());
    session_.Key("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(FolderNames(session_.saveFolder()), std::vector<std::string>{});
}

// A read that failed is asked again at the next Enter, which saves what the clipboard holds then.
TEST_F(ClipboardWaitTest, EnterAfterAFailedReadAsksTheClipboardAgain) {
    session_.WriteSettings();
    auto dying = HoldClipboard(std::string(1024 * 1024, 'x'),
                               {"--mode=die-incr", "--chunks-before-death=2"});
    ASSERT_NO_FATAL_FAILURE(Start());
    session_.TypeName("again");
    session_.Key("Return");
    EXPECT_TRUE(session_.x().WaitForBells(1, Clock::now() + Patience)) << "no beep";
    dying.reset();

    const auto owner = HoldClipboard("Вторая попытка", {"--mode=text"});
    session_.Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(ReadBytes(session_.saveFolder() + "again.txt"), "Вторая попытка\r\n");
    EXPECT_EQ(session_.x().Bells(), 1);
}

} // namespace
} // namespace quorvel::e2e
