// The save's cases that hold only on Windows: the names its file system refuses. The cases every
// platform shares are in tests/contract/save_capture_contract_test.cpp.
#include "tests/contract/save_capture_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace quorvel {
namespace {

using test::SaveCaptureTest;

struct BadNameCase {
    const char* label;
    std::string name;
    friend void PrintTo(const BadNameCase& c, std::ostream* out) { *out << c.label; }
};

class Win32BadNameTest : public SaveCaptureTest, public testing::WithParamInterface<BadNameCase> {};

// A name Windows cannot hold beeps once; nothing is written.
TEST_P(Win32BadNameTest, BeepsOnceAndWritesNothing) {
    const SaveResult result = Save(Request(GetParam().name));
    EXPECT_FALSE(result.Saved());
    EXPECT_EQ(beeper.beeps, 1);
    EXPECT_TRUE(target->IsEmptyFolder(Root()));
}

INSTANTIATE_TEST_SUITE_P(Rows, Win32BadNameTest,
                         testing::Values(BadNameCase{"DoubleQuote", "a\"b"},
                                         BadNameCase{"ReservedName", "CON"},
                                         BadNameCase{"Stream", "a:b"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

} // namespace
} // namespace quorvel
