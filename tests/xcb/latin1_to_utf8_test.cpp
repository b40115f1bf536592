/*
 * Runs one input through the conversion, with ASCII, upper-half and zero bytes, after text already
 * in the output.
 */
#include "platform/xcb/latin1_to_utf8.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(AppendLatin1AsUtf8, KeepsAsciiAndEncodesTheUpperHalfInTwoBytes) {
    std::string out = "x";
    // The explicit length 9 keeps the zero byte and what follows it.
    AppendLatin1AsUtf8(out, std::string_view("caf\xE9 \xA0\xFF\x00\x7F", 9));
    EXPECT_EQ(out, std::string("xcaf\xC3\xA9 \xC2\xA0\xC3\xBF\x00\x7F", 13));
}

} // namespace
} // namespace quorvel
