// With sounds on, the sound system is made ready once the window is on screen, so the save's cue
// does not wait for it; with sounds off nothing of it is touched.
#include "tests/ui_main/capture_window_fixture.h"

#include <QTest>

#include <map>
#include <string>

namespace quorvel::test {
namespace {

struct PrepareCase {
    const char* name;
    std::map<std::string, std::string> stored;
    int prepared;
};

class CaptureWindowSoundPrepareTest : public CaptureWindowTest,
                                      public testing::WithParamInterface<PrepareCase> {};

TEST_P(CaptureWindowSoundPrepareTest, PreparesTheCuesAfterTheFirstPaintOnlyWithSoundsOn) {
    Start(GetParam().stored);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    if (GetParam().prepared > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(cues_.prepared, GetParam().prepared, 5000);
    }
    // Later paints prepare nothing more.
    form_->update();
    QTest::qWait(100);
    EXPECT_EQ(cues_.prepared, GetParam().prepared);
    EXPECT_TRUE(cues_.played.empty());
}

INSTANTIATE_TEST_SUITE_P(Sounds, CaptureWindowSoundPrepareTest,
                         testing::Values(PrepareCase{"On", {{"Sounds", "1"}}, 1},
                                         PrepareCase{"Off", {{"Sounds", "0"}}, 0},
                                         PrepareCase{"NotStored", {}, 0}),
                         [](const testing::TestParamInfo<PrepareCase>& each) {
                             return std::string(each.param.name);
                         });

} // namespace
} // namespace quorvel::test
