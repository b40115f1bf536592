#include "platform/qt/termination_notifier.h"
#include "tests/support/child_process.h"
#include "tests/support/signal_state.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QTest>

#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace quorvel::test {
namespace {

using Clock = ChildProcess::Clock;
constexpr std::chrono::seconds Patience{20};
// Longer than any test: a child that dies within Patience did not wait for it.
constexpr std::chrono::hours NoGrace{1};

TEST(TerminationNotifierTest, TurnsEachEndingSignalIntoOneCallOnTheUiThread) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        // Only the first signal is graceful, so each one gets a notifier of its own.
        int calls = 0;
        TerminationNotifier notifier([&calls] { ++calls; }, NoGrace);
        ASSERT_EQ(::raise(signal), 0);
        // Nothing runs inside the signal handler: the call comes from the event loop.
        EXPECT_EQ(calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
    }
}

std::string SignalName(int signal) {
    return signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "SIGINT";
}

// termination_child, started and waited for until its notifier is in place.
class TerminationChild {
public:
    TerminationChild(const std::string& mode, std::chrono::seconds grace)
        : output_(folder_.path() + "/output.txt"),
          child_(std::make_unique<ChildProcess>(
              ChildSpec{{QUORVEL_TERMINATION_CHILD, mode, std::to_string(grace.count())},
                        EnvironmentWith({}, {}),
                        output_,
                        std::nullopt})) {}

    ChildProcess& process() { return *child_; }
    std::string Output() const { return ReadFileBytes(output_); }

    bool WaitUntilReady() {
        const auto deadline = Clock::now() + Patience;
        while (Output().find("ready") == std::string::npos) {
            if (Clock::now() > deadline || !child_->Running()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Sends `signal` and waits until the child has taken it out of its pending set, so that a
    // signal sent after it is delivered on its own rather than merged into this one.
    bool Deliver(int signal) {
        child_->Kill(signal);
        const auto deadline = Clock::now() + Patience;
        while (child_->Running() && SignalPending(child_->pid(), signal)) {
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::optional<ChildExit> WaitForEnd() { return child_->WaitUntil(Clock::now() + Patience); }

private:
    TempFolder folder_;
    std::string output_;
    std::unique_ptr<ChildProcess> child_;
};

class BlockedUiThreadTest : public ::testing::TestWithParam<int> {};

// Nobody unblocks the UI thread: the signal itself ends the process once the grace is over,
// and the single-instance lock goes with it.
TEST_P(BlockedUiThreadTest, TheFirstSignalEndsTheProcessAfterTheGrace) {
    TerminationChild child("block", std::chrono::seconds(1));
    ASSERT_TRUE(child.WaitUntilReady()) << child.Output();
    child.process().Kill(GetParam());
    const auto end = child.WaitForEnd();
    ASSERT_TRUE(end.has_value()) << "still running with its UI thread blocked";
    EXPECT_FALSE(end->exited) << "exit code " << end->code;
    EXPECT_EQ(end->code, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, BlockedUiThreadTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& testInfo) { return SignalName(testInfo.param); });

struct SignalPair {
    int first;
    int second;
};

void PrintTo(const SignalPair& pair, std::ostream* out) {
    *out << SignalName(pair.first) << " then " << SignalName(pair.second);
}

class SecondSignalTest : public ::testing::TestWithParam<SignalPair> {};

TEST_P(SecondSignalTest, EndsTheProcessWithoutWaitingForTheGrace) {
    TerminationChild child("block", NoGrace);
    ASSERT_TRUE(child.WaitUntilReady()) << child.Output();
    ASSERT_TRUE(child.Deliver(GetParam().first));
    ASSERT_TRUE(child.process().Running()) << "the first signal was not graceful";
    child.process().Kill(GetParam().second);
    const auto end = child.WaitForEnd();
    ASSERT_TRUE(end.has_value()) << "the second signal did not end the process";
    EXPECT_FALSE(end->exited) << "exit code " << end->code;
    EXPECT_EQ(end->code, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Signals, SecondSignalTest,
                         ::testing::Values(SignalPair{SIGTERM, SIGTERM}, SignalPair{SIGINT, SIGINT},
                                           SignalPair{SIGHUP, SIGTERM}),
                         [](const auto& testInfo) {
                             return SignalName(testInfo.param.first) + "Then" +
                                    SignalName(testInfo.param.second);
                         });

TEST(TerminationChildTest, TheFirstSignalEndsGracefullyWhileTheUiThreadRuns) {
    TerminationChild child("close", NoGrace);
    ASSERT_TRUE(child.WaitUntilReady()) << child.Output();
    child.process().Kill(SIGTERM);
    const auto end = child.WaitForEnd();
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->exited) << "killed by signal " << end->code;
    EXPECT_EQ(end->code, 0);
    EXPECT_NE(child.Output().find("graceful"), std::string::npos);
}

// Started through nohup: SIGHUP stays ignored, and a later SIGTERM is still the first, graceful
// ending signal.
TEST(TerminationChildTest, ASignalIgnoredAtStartStaysIgnored) {
    std::unique_ptr<TerminationChild> child;
    {
        const ScopedIgnoredSignal nohup(SIGHUP);
        child = std::make_unique<TerminationChild>("close", NoGrace);
    }
    ASSERT_TRUE(child->WaitUntilReady()) << child->Output();
    const pid_t pid = child->process().pid();
    EXPECT_TRUE(SignalInMask(pid, "SigIgn", SIGHUP));
    EXPECT_FALSE(SignalInMask(pid, "SigCgt", SIGHUP));
    EXPECT_TRUE(SignalInMask(pid, "SigCgt", SIGTERM));

    child->process().Kill(SIGHUP);
    child->process().Kill(SIGTERM);
    const auto end = child->WaitForEnd();
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->exited) << "killed by signal " << end->code;
    EXPECT_EQ(end->code, 0);
    EXPECT_NE(child->Output().find("graceful"), std::string::npos);
}

} // namespace
} // namespace quorvel::test
