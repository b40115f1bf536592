// A resident instance that hangs (SIGSTOP) with a window showing: the starts after it go cold,
// the third ends it as on the close command, and nothing is lost: the save made before, the
// note typed in the window it hung with, the run of the launcher waiting for that window, and
// the cold start's own save.
#include "tests/e2e/quorvel_test.h"

#include <csignal>
#include <filesystem>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;

// A short wait for an answer, and a hang known at once (the third start): the stopped instance
// would otherwise cost each start the generous wait of the session's and five seconds.
const std::vector<std::string> HungAtOnce{"QUORVEL_RESIDENT_WAIT_MS=100",
                                          "QUORVEL_RESIDENT_HUNG_MS=0"};

TEST_F(QuorvelTest, AHungInstanceIsEndedAtTheThirdStartAndNothingIsLost) {
    ChildProcess* resident = session_.resident();
    ASSERT_NE(resident, nullptr) << "QUORVEL_E2E_RESIDENT is not set";
    session_.WriteSettings();
    ASSERT_NO_FATAL_FAILURE(ExpectStartsAndSaves("before-the-hang"));

    const std::string note = "typed before the hang";
    ASSERT_NO_FATAL_FAILURE(Start());
    std::unique_ptr<ChildProcess> hungRun = std::move(program_);
    const std::uint32_t hungWindow = window_;
    TypeNote(note);
    resident->Kill(SIGSTOP);

    // The stopped instance holds the window's single-instance lock: as a second start, the
    // cold start ends at once, showing nothing.
    for (int start = 1; start <= 2; ++start) {
        auto cold = session_.Launch({"cold"}, HungAtOnce);
        const auto end = cold->WaitUntil(Clock::now() + Patience);
        ASSERT_TRUE(end.has_value()) << "start " << start << " did not end";
        EXPECT_EQ(end->code, 0) << session_.ProgramLog();
        EXPECT_TRUE(resident->Running()) << "ended at start " << start;
    }

    // The third ends it, waits for it to be gone, and starts cold with the lock free.
    program_ = session_.Launch({"cold"}, HungAtOnce);
    const auto residentEnd = resident->WaitUntil(Clock::now() + Patience);
    ASSERT_TRUE(residentEnd.has_value()) << "the hung instance is still there";
    EXPECT_TRUE(residentEnd->exited) << "killed by signal " << residentEnd->code;
    EXPECT_EQ(residentEnd->code, 0);
    window_ = session_.WaitForWindow();
    ASSERT_NE(window_, 0U) << "no window after the hung instance; output:\n"
                           << session_.ProgramLog();
    EXPECT_NE(window_, hungWindow);
    EXPECT_EQ(session_.StoredValue("Note"), note);
    // The launcher of the window it hung with: that window closed as on the close command.
    const auto hungEnd = hungRun->WaitUntil(Clock::now() + Patience);
    ASSERT_TRUE(hungEnd.has_value());
    EXPECT_EQ(hungEnd->code, 0);

    session_.TypeName("after-the-hang");
    session_.Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(FolderNames(session_.saveFolder()),
              (std::vector<std::string>{"after-the-hang.txt", "before-the-hang.txt"}));
    // Nothing is left that would send a later start to the ended instance first.
    EXPECT_FALSE(fs::exists(session_.runtimeFolder() + "/quorvel/resident-x" + session_.display()));
}

} // namespace
} // namespace quorvel::e2e
