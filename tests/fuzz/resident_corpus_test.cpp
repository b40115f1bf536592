// The resident message and report fuzzers' seeds (valid, truncated and hostile inputs) run
// through their rules on every build.
#include "tests/fuzz/resident_message_invariants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quorvel::fuzz {
namespace {

namespace fs = std::filesystem;

TEST(ResidentCorpus, EveryKeptMessageKeepsTheRules) {
    // Counted so that an empty corpus folder fails below instead of passing with nothing checked.
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(QUORVEL_FUZZ_RESIDENT_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string input{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        // An empty result means the rules held, not that the message was accepted: truncated seeds
        // pass by being handled correctly.
        EXPECT_EQ(BrokenResidentMessageInvariant(input), "") << entry.path().filename();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

TEST(ResidentCorpus, EveryKeptReportKeepsTheRules) {
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(QUORVEL_FUZZ_REPORT_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string input{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        EXPECT_EQ(BrokenResidentReportInvariant(input), "") << entry.path().filename();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

// The bytes 'Q' (81) announce a body far longer than the input, so the announced message is cut to
// all 70000 bytes. They are sent in pieces of 1 + 81 * 64 = 5185.
TEST(ResidentCorpus, MoreThanAMessageIsRefused) {
    EXPECT_EQ(BrokenResidentMessageInvariant(std::string(70000, 'Q')), "");
}

} // namespace
} // namespace quorvel::fuzz
