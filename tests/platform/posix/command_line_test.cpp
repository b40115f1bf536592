#include "platform/posix/command_line.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(SourceTextTest, JoinsTheArgumentsAfterTheProgramNameWithSingleSpaces) {
    const char* none[] = {"quorvel"};
    EXPECT_EQ(SourceTextFromArguments(1, none), "");

    // Arguments the toolkit would take for itself are data here.
    const char* args[] = {"quorvel", "https://example.org/a b", "-style", "fusion", ""};
    EXPECT_EQ(SourceTextFromArguments(5, args), "https://example.org/a b -style fusion ");
}

} // namespace
} // namespace quorvel
