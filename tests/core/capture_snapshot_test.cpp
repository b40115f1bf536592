/*
 * Checks how one clock reading becomes the time text and the file stamp, and how a snapshot passes
 * from taken to filled in. TakeSnapshot sets the source, time and stamp at once and leaves the
 * captured text Pending; SetCapturedText must follow it to settle the state as Ready or
 * Unreadable.
 */
#include "core/capture_snapshot.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct StampCase {
    ClockReading now;
    const char* timeText;
    const char* stamp;
    friend void PrintTo(const StampCase& c, std::ostream* out) { *out << c.stamp; }
};

class StampTest : public testing::TestWithParam<StampCase> {};

TEST_P(StampTest, TimeTextAndStampComeFromOneReading) {
    const auto& c = GetParam();
    EXPECT_EQ(MakeTimeText(c.now), c.timeText);
    EXPECT_EQ(MakeStamp(c.now), c.stamp);
}

// The single-digit rows prove the zero padding: hour 9 gives "09" in both texts. Each row needs
// its own stamp, since gtest refuses duplicate test names.
INSTANTIATE_TEST_SUITE_P(
    Moments, StampTest,
    testing::Values(StampCase{{2009, 12, 21, 9, 5, 7}, "09:05:07", "21.12.2009-09.05.07"},
                    StampCase{{2009, 12, 21, 19, 5, 7}, "19:05:07", "21.12.2009-19.05.07"},
                    StampCase{{2010, 1, 1, 0, 0, 0}, "00:00:00", "01.01.2010-00.00.00"},
                    // One reading: the last second of a day keeps that day's date.
                    StampCase{{2009, 12, 31, 23, 59, 59}, "23:59:59", "31.12.2009-23.59.59"}),
    [](const auto& testInfo) { return test::CaseName(testInfo.param.stamp); });

TEST(TakeSnapshotTest, FillsSourceTimeAndStampAndWaitsForTheClipboard) {
    CaptureSnapshot snapshot = TakeSnapshot("https://example.org/page", {2009, 12, 21, 9, 5, 7});
    EXPECT_EQ(snapshot.SourceText, "https://example.org/page");
    EXPECT_EQ(snapshot.TimeText, "09:05:07");
    EXPECT_EQ(snapshot.Stamp, "21.12.2009-09.05.07");
    EXPECT_EQ(snapshot.CapturedState, CapturedTextState::Pending);

    SetCapturedText(snapshot, true, "Привет");
    EXPECT_EQ(snapshot.CapturedState, CapturedTextState::Ready);
    EXPECT_EQ(snapshot.CapturedText, "Привет");
}

TEST(TakeSnapshotTest, AnOwnerThatNeverAnsweredLeavesTheTextUnknown) {
    CaptureSnapshot snapshot = TakeSnapshot("", {2009, 12, 21, 9, 5, 7});
    EXPECT_EQ(snapshot.SourceText, "");
    // The false flag outweighs the text passed with it: "ignored" is dropped, and the state
    // records that nothing was read.
    SetCapturedText(snapshot, false, "ignored");
    EXPECT_EQ(snapshot.CapturedState, CapturedTextState::Unreadable);
    EXPECT_EQ(snapshot.CapturedText, "");
}

} // namespace
} // namespace quorvel
