/*
 * Decides whether a log message is written by running its category and level through a text of
 * rules. The loop starts from the level's default, cuts off one rule at a time and asks a helper
 * for its verdict: on, off or no opinion. The last opinion wins, so the whole text is read.
 * Everything works on views into the caller's text, and no state is kept between calls.
 */
#include "platform/win32/win32_log_rules.h"

#include <optional>

namespace quorvel::win32 {
namespace {

constexpr std::string_view Blank = " \t\r\n";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(Blank);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(Blank);
    return text.substr(first, last - first + 1);
}

struct LevelSuffix {
    std::string_view suffix;
    LogLevel level;
};

constexpr LevelSuffix LevelSuffixes[] = {
    {".debug", LogLevel::Debug},
    {".info", LogLevel::Info},
    {".warning", LogLevel::Warning},
    {".critical", LogLevel::Critical},
};

// One rule's verdict on a message: nullopt when the rule does not speak of it.
std::optional<bool> Verdict(std::string_view rule, std::string_view category, LogLevel level) {
    const auto equals = rule.find('=');
    // A second '=' makes the rule malformed: "a=b=true" is ignored as a whole.
    if (equals == std::string_view::npos || rule.find('=', equals + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view pattern = Trimmed(rule.substr(0, equals));
    const std::string_view value = Trimmed(rule.substr(equals + 1));
    if (value != "true" && value != "false") {
        return std::nullopt;
    }
    // The level comes off before the wildcards are looked at: "quorvel.*.debug" becomes
    // "quorvel.*", whose star is then at the end. A pattern without a known suffix speaks for
    // every level.
    for (const LevelSuffix& each : LevelSuffixes) {
        if (pattern.ends_with(each.suffix)) {
            if (each.level != level) {
                return std::nullopt;
            }
            pattern.remove_suffix(each.suffix.size());
            break;
        }
    }
    // A lone "*" is used up here and leaves an empty pattern, which every category ends with, so
    // it matches all.
    const bool anyBefore = pattern.starts_with('*');
    if (anyBefore) {
        pattern.remove_prefix(1);
    }
    const bool anyAfter = pattern.ends_with('*');
    if (anyAfter) {
        pattern.remove_suffix(1);
    }
    if (pattern.find('*') != std::string_view::npos) {
        return std::nullopt;
    }
    bool matches = false;
    if (anyBefore && anyAfter) {
        matches = category.find(pattern) != std::string_view::npos;
    } else if (anyBefore) {
        matches = category.ends_with(pattern);
    } else if (anyAfter) {
        matches = category.starts_with(pattern);
    } else {
        matches = category == pattern;
    }
    if (!matches) {
        return std::nullopt;
    }
    return value == "true";
}

} // namespace

bool LogRulesEnable(std::string_view rules, std::string_view category, LogLevel level) {
    bool enabled = level != LogLevel::Debug;
    while (!rules.empty()) {
        const auto end = rules.find(';');
        // For the last rule `end` is npos, and substr then takes all that remains.
        const std::string_view rule = rules.substr(0, end);
        if (const std::optional<bool> verdict = Verdict(rule, category, level)) {
            enabled = *verdict;
        }
        if (end == std::string_view::npos) {
            break;
        }
        rules.remove_prefix(end + 1);
    }
    return enabled;
}

} // namespace quorvel::win32
