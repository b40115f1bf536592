#include "core/name_rules.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct NameCase {
    std::string prefix;
    std::string name;
    friend void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.prefix << '"'; }
};

class ComposeNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ComposeNameTest, PrefixThenStamp) {
    EXPECT_EQ(ComposeName(GetParam().prefix, "21.12.2009-09.05.07"), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, ComposeNameTest,
    testing::Values(NameCase{"Text-", "Text-21.12.2009-09.05.07"},
                    NameCase{" ", "21.12.2009-09.05.07"}, // one space stands for no prefix
                    NameCase{"", "21.12.2009-09.05.07"}, NameCase{"  ", "  21.12.2009-09.05.07"},
                    // The name box cuts to 128 characters; ComposeName itself cuts nothing.
                    NameCase{std::string(110, 'p'), std::string(110, 'p') + "21.12.2009-09.05.07"},
                    NameCase{"Заметка-", "Заметка-21.12.2009-09.05.07"}));

TEST(ForbiddenNameCharsTest, ExactlyTheEightCharacters) {
    EXPECT_EQ(ForbiddenNameChars.size(), 8u);
    for (char32_t c : {U'\\', U'/', U':', U'*', U'?', U'<', U'>', U'|'}) {
        EXPECT_TRUE(IsForbiddenNameChar(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : {U'"', U'a', U'.', U'-', U' ', U'Ж', U'\0', U'\x2215' /* division slash */}) {
        EXPECT_FALSE(IsForbiddenNameChar(c)) << static_cast<unsigned>(c);
    }
}

} // namespace
} // namespace quorvel
