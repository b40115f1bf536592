#include "tests/about/about_fixture.h"

#include <QTest>

namespace quorvel::test {

void AboutFixture::SetUp() {
    main_.setObjectName(QStringLiteral("CaptureWindow"));
    main_.resize(320, 88);
    main_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main_));
    main_.activateWindow();
}

void AboutFixture::TearDown() {
    // form() makes the window when there is none, so a test that never used it skips this.
    if (about_.Created()) {
        form().SetFrameHook({});
        form().CloseAbout();
    }
}

bool AboutFixture::WaitForFrames(int count) {
    const std::uint64_t target = form().FramesDrawn() + static_cast<std::uint64_t>(count);
    return QTest::qWaitFor([&] { return form().FramesDrawn() >= target; }, 10000);
}

} // namespace quorvel::test
