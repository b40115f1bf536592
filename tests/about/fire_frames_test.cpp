#include "core/fire_animation.h"
#include "core/fixed_seed_random.h"
#include "tests/about/about_fixture.h"

#include <QImage>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

namespace quorvel::test {
namespace {

using FireFramesTest = AboutFixture;

// The grids after frames steps of the fixed-seed source from cold.
FireGrids Replayed(std::uint64_t frames) {
    FireGrids grids;
    FixedSeedRandom random;
    for (std::uint64_t n = 0; n < frames; ++n) {
        FireStep(grids, random, [](int, int, FireRgb) {});
    }
    return grids;
}

TEST_F(FireFramesTest, FramesRunWhileShownAndNotWhileHidden) {
    EXPECT_EQ(form().FramesDrawn(), 0u);
    form().OpenOver(255);
    ASSERT_TRUE(WaitForFrames(5));
    EXPECT_GE(form().FramesShown() + 1, form().FramesDrawn()) << "each frame reached the screen";

    form().CloseAbout();
    const std::uint64_t drawn = form().FramesDrawn();
    QTest::qWait(150);
    EXPECT_EQ(form().FramesDrawn(), drawn);
}

TEST_F(FireFramesTest, ReopeningNeitherDoublesTheFramesNorResetsTheGrids) {
    form().OpenOver(255);
    ASSERT_TRUE(WaitForFrames(3));
    form().CloseAbout();
    const FireGrids left = form().Grids();
    const std::uint64_t drawn = form().FramesDrawn();
    EXPECT_EQ(left.FireNow, Replayed(drawn).FireNow);

    // Opened again, twice over, and closed and opened once more before a frame could run.
    form().OpenOver(255);
    EXPECT_EQ(form().Grids().FireNow, left.FireNow) << "kept while hidden";
    form().OpenOver(255);
    form().CloseAbout();
    form().OpenOver(255);

    // One animation draws one frame per painted frame: never two before the screen shows one.
    std::vector<std::uint64_t> shownAtFrame;
    form().SetFrameHook([&] { shownAtFrame.push_back(form().FramesShown()); });
    ASSERT_TRUE(WaitForFrames(20));
    form().SetFrameHook({});
    for (std::size_t n = 1; n < shownAtFrame.size(); ++n) {
        EXPECT_EQ(shownAtFrame[n], shownAtFrame[n - 1] + 1) << "frame " << n;
    }
    // The frames went on from the grids as they were left.
    EXPECT_EQ(form().Grids().FireNow, Replayed(form().FramesDrawn()).FireNow);
}

TEST_F(FireFramesTest, TheWindowShowsTheGridsInBothStripsAndTheBlackPoint) {
    form().OpenOver(255);
    ASSERT_TRUE(WaitForFrames(40));
    // grab() paints now, without running the event loop: no frame comes in between.
    const QImage shown = form().grab().toImage();
    const FireGrids& grids = form().Grids();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    int hot = 0;
    for (int i = FireFirstColumn; i <= FireLastColumn; ++i) {
        for (int j = FireFirstRow; j <= FireLastRow; ++j) {
            const FireRgb colour = FireColour(grids.FireNow[FireCell(i, j + 1)]);
            const QRgb expected = qRgb(colour.r, colour.g, colour.b);
            ASSERT_EQ(shown.pixel(FireLeftStripX(i), FireStripY(j)), expected) << i << "," << j;
            ASSERT_EQ(shown.pixel(FireRightStripX(i), FireStripY(j)), expected) << i << "," << j;
            hot += expected != qRgb(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(hot, 100) << "forty frames make a flame";
    // Just outside the strips the picture shows unchanged.
    const QImage picture = form().findChild<QWidget*>(QStringLiteral("picture"))->grab().toImage();
    EXPECT_EQ(shown.pixel(28, 83), picture.pixel(24, 79));
    EXPECT_EQ(shown.pixel(100, 50), picture.pixel(96, 46));
}

// The context switches of this process's pool threads so far, from /proc: each one is a wake-up.
long long PoolThreadSwitches() {
    long long switches = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.find("pooled") == std::string::npos) {
            continue;
        }
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos) {
                switches += std::stoll(line.substr(line.find(':') + 1));
            }
        }
    }
    return switches;
}

// A frame paints the fire's strips in blends small enough for one thread: Qt's pool threads,
// which would otherwise take part in every frame, stay asleep while the fire runs.
TEST_F(FireFramesTest, FramesWakeNoPoolThread) {
    form().OpenOver(255);
    ASSERT_TRUE(WaitForFrames(5)); // the window's first paint is behind
    const long long before = PoolThreadSwitches();
    ASSERT_TRUE(WaitForFrames(static_cast<int>(form().FramesDrawn()) + 20));
    EXPECT_EQ(PoolThreadSwitches(), before);
}

} // namespace
} // namespace quorvel::test
