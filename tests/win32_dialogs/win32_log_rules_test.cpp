/*
 * Checks LogRulesEnable() against a table: the one test body runs once for each row, which holds a
 * rule string, a message's category and level, and the answer expected.
 */
#include "platform/win32/win32_log_rules.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quorvel::win32 {
namespace {

// The views point at string literals, so rows can be constexpr and nothing has to outlive the
// table.
struct RulesCase {
    std::string_view name;
    std::string_view rules;
    std::string_view category;
    LogLevel level;
    bool enabled;
};

class LogRulesTest : public ::testing::TestWithParam<RulesCase> {};

TEST_P(LogRulesTest, DecidesAsTheLinuxSwitch) {
    const RulesCase& c = GetParam();
    // The rule string is printed on a failure, since the test's name does not show it.
    EXPECT_EQ(LogRulesEnable(c.rules, c.category, c.level), c.enabled) << c.rules;
}

// With no rules debug is off while info and warnings are on. Rows for malformed rules therefore
// ask at Debug, where an ignored rule shows as false; at Warning the answer would be true either
// way. Where several rules match, the last decides: with
// "quorvel.*.debug=true;quorvel.ui.debug=false" both match quorvel.ui, which ends off, but only
// the first matches quorvel.save, which stays on.
constexpr RulesCase kCases[] = {
    {"NoRulesDebugOff", "", "quorvel.sound", LogLevel::Debug, false},
    {"NoRulesWarningOn", "", "quorvel.save", LogLevel::Warning, true},
    {"NoRulesInfoOn", "", "quorvel.save", LogLevel::Info, true},
    {"AllDebugOfTheProgram", "quorvel.*.debug=true", "quorvel.clipboard", LogLevel::Debug, true},
    {"OneCategory", "quorvel.sound.debug=true", "quorvel.sound", LogLevel::Debug, true},
    {"OneCategoryNotAnother", "quorvel.sound.debug=true", "quorvel.save", LogLevel::Debug, false},
    {"LevelOfRuleOnly", "quorvel.sound.debug=true", "quorvel.sound", LogLevel::Warning, true},
    {"WarningsOff", "quorvel.save.warning=false", "quorvel.save", LogLevel::Warning, false},
    {"NoLevelMeansEvery", "quorvel.save=false", "quorvel.save", LogLevel::Critical, false},
    {"LaterRuleWins", "quorvel.*.debug=true;quorvel.ui.debug=false", "quorvel.ui", LogLevel::Debug,
     false},
    {"EarlierRuleKeptForOthers", "quorvel.*.debug=true;quorvel.ui.debug=false", "quorvel.save",
     LogLevel::Debug, true},
    {"LeadingWildcard", "*.sound.debug=true", "quorvel.sound", LogLevel::Debug, true},
    {"BothWildcards", "*sou*.debug=true", "quorvel.sound", LogLevel::Debug, true},
    {"Everything", "*=true", "quorvel.process", LogLevel::Debug, true},
    {"BlanksAroundParts", " quorvel.sound.debug = true ; ", "quorvel.sound", LogLevel::Debug, true},
    {"WildcardInsideIsMalformed", "quor*el.sound.debug=true", "quorvel.sound", LogLevel::Debug,
     false},
    {"ValueNotTrueOrFalse", "quorvel.sound.debug=1", "quorvel.sound", LogLevel::Debug, false},
    {"ValueIsCaseSensitive", "quorvel.sound.debug=True", "quorvel.sound", LogLevel::Debug, false},
    {"TwoEqualsIsMalformed", "quorvel.sound.debug=true=true", "quorvel.sound", LogLevel::Debug,
     false},
    {"MalformedRuleLeavesOthers", "garbage;quorvel.sound.debug=true", "quorvel.sound",
     LogLevel::Debug, true},
    {"ExactNameIsNotPrefix", "quorvel.so.debug=true", "quorvel.sound", LogLevel::Debug, false},
};

// The row's name becomes part of the test's name, and GoogleTest needs those to be unique within
// the suite.
INSTANTIATE_TEST_SUITE_P(Cases, LogRulesTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return test::CaseName(param.param.name); });

} // namespace
} // namespace quorvel::win32
