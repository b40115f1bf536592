/*
 * Checks the flame effect frame by frame: how random numbers become three seeds, how heat spreads,
 * cools, rounds and turns into colour, and where cells land on the screen. The frame tests give
 * FireStep the grids, a RandomSource and a paint callback, then compare the stored heat with what
 * was expected or painted. ScriptedRandom fixes a frame's six numbers so that its result can be
 * worked out by hand, while RecordingRandom runs the real generator for 3000 frames and keeps its
 * numbers for range checks afterwards.
 */
#include "core/fire_animation.h"
#include "core/fixed_seed_random.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <vector>

namespace quorvel {
namespace {

// Hands out the given numbers in order; running out is a fault of the test.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
    double Next() override {
        // Throwing stops a frame that asks for too many numbers; one that asks for too few shows
        // only when a test checks Taken.
        if (next_ == values_.size()) {
            throw std::logic_error("the script ran out of random numbers");
        }
        return values_[next_++];
    }
    std::size_t Taken() const { return next_; }

private:
    std::vector<double> values_;
    std::size_t next_ = 0;
};

// Passes the real generator's numbers on and keeps them.
class RecordingRandom final : public RandomSource {
public:
    double Next() override {
        const double value = inner_.Next();
        taken.push_back(value);
        return value;
    }
    std::vector<double> taken;

private:
    // The sequence is the same in each run, so the 3000-frame test is repeatable and its check on
    // the seed columns cannot fail by chance.
    FixedSeedRandom inner_;
};

// Every painted cell by (i, j), with the number of times it was painted.
struct PaintRecord {
    // Cells that are never painted keep this value-initialised colour, which the first-frame test
    // compares with FireColour(0).
    std::array<FireRgb, FireColumns * FireRows> colour{};
    std::array<int, FireColumns * FireRows> times{};
    int calls = 0;
    void operator()(int i, int j, FireRgb rgb) {
        colour[FireCell(i, j)] = rgb;
        ++times[FireCell(i, j)];
        ++calls;
    }
};

// Each seed takes two numbers, column then heat: 0.06 * 12.5 + 6.25 = 7, and 0.99999 * 20000 =
// 19999.8 rounds to 20000. A seed sits in row 1 and a cell takes the sum of its 3 by 3
// neighbourhood divided by 9.5, so three columns in rows 1 and 2 see it. With the seeds five
// columns apart, no cell sees two of them.
TEST(FireStepTest, FirstFrameLightsSixCellsPerSeed) {
    // Columns 7, 12 and 17 (five apart), with 20000, 1000 and 5000.
    ScriptedRandom random({0.06, 0.99999, 0.5, 0.05, 0.86, 0.25});
    FireGrids grids;
    PaintRecord painted;
    // std::ref makes any copy of the callback write into this record; a plain copy would keep the
    // counts to itself.
    FireStep(grids, random, std::ref(painted));

    EXPECT_EQ(random.Taken(), 6u);
    EXPECT_EQ(painted.calls, 24 * 58);
    struct Seed {
        int column;
        std::int32_t heat;
    };
    // 20000 / 9.5 = 2105.3 (white), 1000 / 9.5 = 105.3, 5000 / 9.5 = 526.3.
    const Seed seeds[] = {{7, 2105}, {12, 105}, {17, 526}};
    EXPECT_EQ(FireColour(2105), (FireRgb{255, 255, 255}));
    EXPECT_EQ(FireColour(105), (FireRgb{105, 0, 0}));

    for (int i = 0; i < FireColumns; ++i) {
        for (int j = 0; j < FireRows; ++j) {
            std::int32_t expected = 0;
            for (const Seed& seed : seeds) {
                if (i >= seed.column - 1 && i <= seed.column + 1 && (j == 1 || j == 2)) {
                    expected = seed.heat;
                }
            }
            const bool computed = i >= 1 && i <= 24 && j >= 1 && j <= 58;
            EXPECT_EQ(painted.times[FireCell(i, j)], computed ? 1 : 0) << i << "," << j;
            EXPECT_EQ(painted.colour[FireCell(i, j)], FireColour(expected)) << i << "," << j;
            // What was painted at row j is stored one row higher.
            if (j + 1 < FireRows) {
                EXPECT_EQ(grids.FireNext[FireCell(i, j + 1)], expected) << i << "," << j;
            }
            // Both grids hold the same frame once the step ends, so the next call can start from
            // FireNow.
            EXPECT_EQ(grids.FireNow[FireCell(i, j)], grids.FireNext[FireCell(i, j)]);
        }
        // The seeds lasted one frame: row 1 is cold again.
        EXPECT_EQ(grids.FireNow[FireCell(i, 1)], 0);
    }
    // Rows 1 and 2 are the two bottom lines of each strip.
    EXPECT_EQ(FireStripY(1), 83);
    EXPECT_EQ(FireStripY(2), 82);
    // Rows count upwards while y counts downwards, 84 - 58 = 26 here, so storing heat one row
    // higher makes the flame rise.
    EXPECT_EQ(FireStripY(58), 26);
    EXPECT_EQ(FireLeftStripX(1), 4);
    EXPECT_EQ(FireLeftStripX(24), 27);
    EXPECT_EQ(FireRightStripX(1), 183);
    EXPECT_EQ(FireRightStripX(24), 206);
}

TEST(FireStepTest, ALaterSeedInTheSameColumnWins) {
    ScriptedRandom random({0.5, 0.99999, 0.5, 0.05, 0.5, 0.0});
    FireGrids grids;
    FireStep(grids, random, [](int, int, FireRgb) {});
    // All three seeds fall in column 12. Adding them would give 21000 / 9.5 = 2210.5 and keeping
    // the first 2105.3, so a 0 here shows that the last one replaced both.
    for (int i = 11; i <= 13; ++i) {
        EXPECT_EQ(grids.FireNow[FireCell(i, 2)], 0) << "the third seed, 0, overwrote the others";
    }
}

TEST(FireStepTest, HalvesOfTheSeedsGoToEven) {
    // 12.5 * 0.5 + 6.25 = 12.5 selects column 12; 20000 * 0.015625 = 312.5 gives 312.
    EXPECT_EQ(FireSeedColumn(0.5), 12);
    EXPECT_EQ(FireSeedValue(0.015625), 312);
    // Rounding halves up would put the seeds in column 13 and warm columns 12 to 14 instead. The
    // three equal seeds overwrite each other, so the heat is 312 and not 936.
    ScriptedRandom random({0.5, 0.015625, 0.5, 0.015625, 0.5, 0.015625});
    FireGrids grids;
    FireStep(grids, random, [](int, int, FireRgb) {});
    // 312 / 9.5 = 32.8 in columns 11 to 13 only.
    for (int i = 0; i < FireColumns; ++i) {
        EXPECT_EQ(grids.FireNow[FireCell(i, 2)], (i >= 11 && i <= 13) ? 33 : 0) << i;
    }
}

TEST(FireStepTest, ASumOfNineteenGivesTwo) {
    ScriptedRandom random({0.0, 0.0, 0.0, 0.0, 0.0, 0.0}); // three cold seeds in column 6
    FireGrids grids;
    // One warm cell away from the seeds: each of its nine neighbourhood sums is 19, and 19 / 9.5
    // is exactly 2. The results land in rows 30 to 32.
    grids.FireNow[FireCell(20, 30)] = 19;
    PaintRecord painted;
    FireStep(grids, random, std::ref(painted));
    for (int i = 19; i <= 21; ++i) {
        for (int j = 29; j <= 31; ++j) {
            EXPECT_EQ(grids.FireNow[FireCell(i, j + 1)], 2) << i << "," << j;
            EXPECT_EQ(painted.colour[FireCell(i, j)], (FireRgb{2, 0, 0}));
        }
    }
}

struct RoundCase {
    double value;
    double rounded;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.value << " -> " << c.rounded;
}

class RoundHalfEvenTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, GoesToTheNearestAndHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(GetParam().value), GetParam().rounded);
}

// 6.25 and 18.75 are the ends of the seed column formula, for random numbers 0 and 1, so they fix
// the outer columns at 6 and 19.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundHalfEvenTest,
    testing::Values(RoundCase{12.5, 12}, RoundCase{13.5, 14}, RoundCase{0.5, 0}, RoundCase{1.5, 2},
                    RoundCase{312.5, 312}, RoundCase{2.4999, 2}, RoundCase{2.5001, 3},
                    RoundCase{6.25, 6}, RoundCase{18.75, 19}, RoundCase{0, 0}),
    [](const auto& testInfo) { return test::CaseName(std::to_string(testInfo.param.value)); });

struct ColourCase {
    std::int32_t heat;
    FireRgb rgb;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << "heat " << c.heat << " -> (" << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b << ")";
}

class FireColourTest : public testing::TestWithParam<ColourCase> {};

TEST_P(FireColourTest, RampsThroughTheThreeBands) {
    EXPECT_EQ(FireColour(GetParam().heat), GetParam().rgb);
}

// Heat fills red up to 255, then green, then blue, and stays white from 767 on. For example, 300
// gives green 300 - 256 = 44, and 600 gives blue 600 - 512 = 88. Negative heat is black.
INSTANTIATE_TEST_SUITE_P(
    BandEdges, FireColourTest,
    testing::Values(ColourCase{-1, {0, 0, 0}}, ColourCase{0, {0, 0, 0}}, ColourCase{1, {1, 0, 0}},
                    ColourCase{255, {255, 0, 0}}, ColourCase{256, {255, 0, 0}},
                    ColourCase{300, {255, 44, 0}}, ColourCase{511, {255, 255, 0}},
                    ColourCase{512, {255, 255, 0}}, ColourCase{600, {255, 255, 88}},
                    ColourCase{767, {255, 255, 255}}, ColourCase{768, {255, 255, 255}},
                    ColourCase{20000, {255, 255, 255}}),
    [](const auto& testInfo) {
        // A minus sign is not allowed in a gtest name, so -1 is spelled out, which also keeps it
        // apart from the row for 1.
        return "Heat" +
               test::CaseName((testInfo.param.heat < 0 ? "Minus" : "") +
                              std::to_string(testInfo.param.heat < 0 ? -testInfo.param.heat
                                                                     : testInfo.param.heat));
    });

TEST(FixedSeedRandomTest, EveryRunSeesTheSameNumbersInZeroToOne) {
    FixedSeedRandom first;
    FixedSeedRandom second;
    for (int n = 0; n < 10000; ++n) {
        const double value = first.Next();
        // ASSERT ends the test at the first mismatch instead of reporting up to 10000 of them.
        ASSERT_EQ(value, second.Next());
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
}

TEST(FireStepTest, SeedsStayInColumnsSixToNineteenAndHeatSpreadsOneColumnAFrame) {
    RecordingRandom random;
    FireGrids grids;
    FireStep(grids, random, [](int, int, FireRgb) {});
    // After one frame from cold, heat has spread from columns 6 to 19 by one column only.
    for (int j = 0; j < FireRows; ++j) {
        // Columns 5 and 20 are left out because a seed in column 6 or 19 may already have warmed
        // them.
        for (int i : {1, 2, 3, 4, 21, 22, 23, 24}) {
            EXPECT_EQ(grids.FireNow[FireCell(i, j)], 0) << i << "," << j;
        }
    }

    for (int frame = 1; frame < 3000; ++frame) {
        FireStep(grids, random, [](int, int, FireRgb) {});
        for (int j = 0; j < FireRows; ++j) {
            for (int i = 0; i < FireColumns; ++i) {
                const std::int32_t heat = grids.FireNow[FireCell(i, j)];
                // Row 1 is cold because seeds are cleared after their frame, and the outer
                // columns, row 0 and row 60 never receive heat. Row 59 is not border: it stores
                // the result computed for row 58.
                const bool border = i == 0 || i == 25 || j <= 1 || j == 60;
                if (border) {
                    ASSERT_EQ(heat, 0) << i << "," << j << " in frame " << frame;
                } else {
                    ASSERT_GE(heat, 0);
                    // Spreading cannot exceed the seed limit: nine cells at 20000 give 180000 /
                    // 9.5 = 18947.
                    ASSERT_LE(heat, 20000);
                }
            }
        }
    }
    ASSERT_EQ(random.taken.size(), 3000u * 6u);
    std::set<int> columns;
    // Numbers come in pairs, the column at even places and the heat at odd ones, hence the step of
    // two.
    for (std::size_t n = 0; n < random.taken.size(); n += 2) {
        columns.insert(FireSeedColumn(random.taken[n]));
        const std::int32_t value = FireSeedValue(random.taken[n + 1]);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 20000);
    }
    // Columns 6 and 19 are the rarest, each taking about 2% of the random range against 8% for an
    // inner one, so a short run could miss them.
    EXPECT_EQ(*columns.begin(), 6);
    EXPECT_EQ(*columns.rbegin(), 19);
    EXPECT_EQ(columns.size(), 14u) << "every column from 6 to 19 takes seeds";
}

} // namespace
} // namespace quorvel
