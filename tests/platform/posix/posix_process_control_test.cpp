#include "platform/posix/posix_process_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace quorvel {
namespace {

#ifdef QUORVEL_SANITIZE
// Drops the only pointer to a block, in a frame of its own so no live frame still holds it.
[[gnu::noinline]] void LeakABlock() {
    char* volatile block = new char[64];
    block[0] = 1;
    block = nullptr;
}
#endif

TEST(PosixProcessControlDeathTest, EndNowEndsWithZeroAndFlushesTheOutput) {
    EXPECT_EXIT(
        {
            std::fputs("written before the end", stderr);
            PosixProcessControl().EndNow();
        },
        ::testing::ExitedWithCode(0), "written before the end");
}

// The program always ends through _exit, so the sanitizer build's leak check runs there or
// never: a leak must fail the run.
TEST(PosixProcessControlDeathTest, ALeakFailsTheEndOfASanitizerBuild) {
#ifndef QUORVEL_SANITIZE
    GTEST_SKIP() << "the leak check runs in the sanitizer build only";
#else
    EXPECT_EXIT(
        {
            LeakABlock();
            PosixProcessControl().EndNow();
        },
        ::testing::ExitedWithCode(PosixProcessControl::LeakExitCode), "LeakSanitizer");
#endif
}

} // namespace
} // namespace quorvel
