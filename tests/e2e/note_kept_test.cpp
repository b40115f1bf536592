// The note typed in a run outlives an X server that goes away under the program.
#include "tests/e2e/quorvel_test.h"

#include <thread>

namespace quorvel::e2e {
namespace {

TEST_F(QuorvelTest, ANoteTypedBeforeTheServerDiesIsKept) {
    const std::string note = "typed before the server died";
    ASSERT_NO_FATAL_FAILURE(Start());
    TypeNote(note);
    // The note is stored a moment after the last key, with the program still running.
    const auto deadline = Clock::now() + Patience;
    while (session_.StoredValue("Note") != note && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(program_->Running());

    session_.KillServer();
    EXPECT_TRUE(program_->WaitUntil(Clock::now() + Patience).has_value())
        << "the program outlived its display";
    EXPECT_EQ(session_.StoredValue("Note"), note);
}

} // namespace
} // namespace quorvel::e2e
