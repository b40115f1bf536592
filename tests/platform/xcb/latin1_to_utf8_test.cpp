/*
 * Checks that Latin-1 bytes are appended as UTF-8 behind existing text, with E9 becoming C3 A9 and
 * NUL kept.
 */
#include "platform/xcb/latin1_to_utf8.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace std::literals;

TEST(AppendLatin1AsUtf8, KeepsAsciiAndEncodesTheUpperHalfInTwoBytes) {
    std::string out = "x";
    AppendLatin1AsUtf8(out, "caf\xE9 \xA0\xFF\x00\x7F"sv);
    EXPECT_EQ(out, "xcaf\xC3\xA9 \xC2\xA0\xC3\xBF\x00\x7F"s);
}

} // namespace
} // namespace quorvel
