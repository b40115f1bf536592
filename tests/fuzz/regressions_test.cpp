// Every input kept in regressions/<target>/ (each once broke a rule, or is an edge worth keeping)
// runs through the same checks as that target's fuzzer, on every build.
#include "tests/fuzz/host_message_invariants.h"
#include "tests/fuzz/name_rules_invariants.h"
#include "tests/fuzz/settings_file_invariants.h"
#include "tests/fuzz/value_invariants.h"
#include "tests/fuzz/wav_image_invariants.h"
#include "tests/fuzz/x_selection_invariants.h"
#include "tests/support/xvfb_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

namespace quorvel::fuzz {
namespace {

namespace fs = std::filesystem;

using Check = std::string (*)(std::string_view);

// Each key is both the folder name under the regressions directory and the way a test finds its
// check, so a new target needs an entry here and a folder of the same name. The map is built on
// the first call, whatever the order of static initialisation.
const std::map<std::string, Check>& Targets() {
    static const std::map<std::string, Check> targets = {
        {"host_message", BrokenHostMessageInvariant},   {"name_rules", BrokenNameRulesInvariant},
        {"settings_file", BrokenSettingsFileInvariant}, {"values", BrokenValueInvariant},
        {"wav_image", BrokenWavImageInvariant},         {"x_selection", BrokenXSelectionInvariant},
    };
    return targets;
}

struct KeptInput {
    std::string target;
    std::string name;
};

std::vector<KeptInput> KeptInputs() {
    std::vector<KeptInput> inputs;
    for (const auto& [target, check] : Targets()) {
        const fs::path folder = fs::path(QUORVEL_FUZZ_REGRESSIONS) / target;
        // Iterating over a missing folder would throw while the tests are being listed. It is
        // skipped here, and the folder test below reports it.
        if (!fs::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                inputs.push_back({target, entry.path().filename().string()});
            }
        }
    }
    // Directory iteration has no fixed order; sorting keeps the list of tests the same from run to
    // run.
    std::sort(inputs.begin(), inputs.end(), [](const KeptInput& a, const KeptInput& b) {
        return std::tie(a.target, a.name) < std::tie(b.target, b.name);
    });
    return inputs;
}

// COMPOUND_TEXT is converted through an X server: an Xvfb of this test's own.
class RegressionTest : public ::testing::TestWithParam<KeptInput> {
protected:
    // One server is shared by the whole suite. If it cannot start, the pointer stays null and the
    // tests still run.
    static void SetUpTestSuite() {
        try {
            server_ = std::make_unique<test::XvfbServer>();
        } catch (const std::exception&) {
            server_.reset();
        }
    }
    static void TearDownTestSuite() { server_.reset(); }
    static std::unique_ptr<test::XvfbServer> server_;
};
std::unique_ptr<test::XvfbServer> RegressionTest::server_;

TEST_P(RegressionTest, KeepsEveryRule) {
    const KeptInput& kept = GetParam();
    std::ifstream in(fs::path(QUORVEL_FUZZ_REGRESSIONS) / kept.target / kept.name,
                     std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The check runs before the skip below, so a rule broken without the server is still a
    // failure.
    EXPECT_EQ(Targets().at(kept.target)(input), "");
    if (kept.target == "x_selection" && !server_) {
        GTEST_SKIP() << "no Xvfb: the COMPOUND_TEXT part of this input was not checked";
    }
}

// A missing or empty folder adds no parameterised tests, which would otherwise pass unnoticed. The
// folder's existence is tested first because is_empty throws on a missing path.
TEST(RegressionFolder, HoldsInputsForEveryTarget) {
    for (const auto& [target, check] : Targets()) {
        const fs::path folder = fs::path(QUORVEL_FUZZ_REGRESSIONS) / target;
        EXPECT_TRUE(fs::is_directory(folder) && !fs::is_empty(folder)) << target;
    }
}

// GoogleTest takes only letters, digits and underscores in these names, so "a-b.txt" under values
// becomes "values_a_b_txt". Names must also be unique: "a-b" and "a.b" in one folder would
// collide.
INSTANTIATE_TEST_SUITE_P(
    Kept, RegressionTest, ::testing::ValuesIn(KeptInputs()), [](const auto& test_info) {
        std::string name = test_info.param.target + "_" + test_info.param.name;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace
} // namespace quorvel::fuzz
