#include "platform/qt/termination_notifier.h"

#include <gtest/gtest.h>

#include <QTest>

#include <csignal>

namespace quorvel {
namespace {

TEST(TerminationNotifierTest, TurnsEachEndingSignalIntoOneCallOnTheUiThread) {
    int calls = 0;
    TerminationNotifier notifier([&calls] { ++calls; });
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        const int before = calls;
        ASSERT_EQ(::raise(signal), 0);
        // Nothing runs inside the signal handler: the call comes from the event loop.
        EXPECT_EQ(calls, before);
        QTRY_COMPARE_WITH_TIMEOUT(calls, before + 1, 10000);
    }
}

} // namespace
} // namespace quorvel
