#include "ui/logic/opacity_bar.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

struct BarCase {
    std::string name;
    int alpha;
    OpacityBarAction action;
    int expected;
};

class OpacityBarTest : public testing::TestWithParam<BarCase> {};

TEST_P(OpacityBarTest, MovesTheWayTheArrowPoints) {
    EXPECT_EQ(OpacityAfter(GetParam().alpha, GetParam().action), GetParam().expected);
}

using A = OpacityBarAction;
INSTANTIATE_TEST_SUITE_P(
    Actions, OpacityBarTest,
    testing::Values(BarCase{"LeftArrowFromTheRightEnd", 32, A::ArrowLeft, 33},
                    BarCase{"RightArrow", 255, A::ArrowRight, 254},
                    BarCase{"LeftArrowAtTheLeftEnd", 255, A::ArrowLeft, 255},
                    BarCase{"RightArrowAtTheRightEnd", 32, A::ArrowRight, 32},
                    BarCase{"TrackRight", 255, A::TrackRight, 245},
                    BarCase{"TrackLeft", 100, A::TrackLeft, 110},
                    BarCase{"TrackLeftTakesWhatIsLeft", 250, A::TrackLeft, 255},
                    BarCase{"TrackRightTakesWhatIsLeft", 37, A::TrackRight, 32},
                    BarCase{"Home", 40, A::LeftEnd, 255}, BarCase{"End", 200, A::RightEnd, 32}),
    [](const auto& row) { return test::CaseName(row.param.name); });

TEST(OpacityBar, WheelMovesByItsLinesAndStopsAtTheEnds) {
    EXPECT_EQ(OpacityAfterWheel(100, 1, 3), 103);
    EXPECT_EQ(OpacityAfterWheel(100, -2, 3), 94);
    EXPECT_EQ(OpacityAfterWheel(254, 1, 3), 255);
    EXPECT_EQ(OpacityAfterWheel(40, -1000000, 1000000), 32);
    EXPECT_EQ(OpacityAfterWheel(40, 1000000, 1000000), 255);
}

TEST(OpacityBar, TakesOnlyValuesWithinItsEnds) {
    EXPECT_EQ(OpacityWithinBar(0), 32);
    EXPECT_EQ(OpacityWithinBar(300), 255);
    EXPECT_EQ(OpacityWithinBar(128), 128);
}

} // namespace
} // namespace quorvel
