// Every input kept in regressions/ (each once broke a rule, or is an edge worth keeping) runs
// through the same checks as the fuzzer, on every build.
#include "tests/fuzz/value_invariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quorvel::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> KeptInputs() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(QUORVEL_FUZZ_REGRESSIONS)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RegressionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RegressionTest, KeepsEveryRule) {
    std::ifstream in(fs::path(QUORVEL_FUZZ_REGRESSIONS) / GetParam(), std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(BrokenValueInvariant(input), "");
}

TEST(RegressionFolder, HoldsInputs) {
    EXPECT_FALSE(KeptInputs().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kept, RegressionTest, ::testing::ValuesIn(KeptInputs()), [](const auto& test_info) {
        std::string name = test_info.param;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace
} // namespace quorvel::fuzz
