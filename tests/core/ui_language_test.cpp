/*
 * Checks which interface language UiLanguage picks for a locale name: each row of the table at the
 * end runs as a test of its own, comparing the call's result with the row's language.
 */
#include "core/ui_language.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

struct LanguageCase {
    // Also the source of the case's name, so a locale may stand in one row only.
    const char* locale;
    const char* language;
};

class UiLanguageTest : public testing::TestWithParam<LanguageCase> {};

TEST_P(UiLanguageTest, IsTheLocalesOwnOrRussianForCOrEnglishForTheRest) {
    EXPECT_EQ(UiLanguage(GetParam().locale), GetParam().language) << GetParam().locale;
}

// What follows the language must not change the result: ru_UA@euro gives "ru" as plain ru does,
// and C.UTF-8 gives "ru" as C does. The empty locale counts as C. googletest takes only unique
// names of letters, digits and underscores, so a raw locale such as en_US.UTF-8 cannot name its
// case.
INSTANTIATE_TEST_SUITE_P(
    Locales, UiLanguageTest,
    testing::Values(LanguageCase{"C", "ru"}, LanguageCase{"POSIX", "ru"}, LanguageCase{"", "ru"},
                    LanguageCase{"en_US", "en"}, LanguageCase{"en_US.UTF-8", "en"},
                    LanguageCase{"en_GB@euro", "en"},
                    // no translation of its own: English, not Russian
                    LanguageCase{"de-DE", "en"}, LanguageCase{"de_DE.UTF-8", "en"},
                    LanguageCase{"C.UTF-8", "ru"}, LanguageCase{"ru", "ru"},
                    LanguageCase{"ru_RU.UTF-8", "ru"}, LanguageCase{"ru_UA@euro", "ru"},
                    // a language code that only starts like "ru"
                    LanguageCase{"rue_UA", "en"}),
    [](const auto& testInfo) { return test::CaseName(testInfo.param.locale); });

} // namespace
} // namespace quorvel
