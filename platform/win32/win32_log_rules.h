#pragma once

#include <string_view>

namespace quorvel::win32 {

// The kinds of message, as the Linux program's categories know them.
enum class LogLevel { Debug, Info, Warning, Critical };

// Whether a message of this category and level is written under these rules, read the way the
// Linux program reads QT_LOGGING_RULES: rules apart by ';', each "<category>[.<level>]=true|false",
// a '*' at either end of the category as a wildcard, a later rule over an earlier one, and a
// malformed rule ignored. Without a rule that matches, debug messages are off and the rest on.
bool LogRulesEnable(std::string_view rules, std::string_view category, LogLevel level);

} // namespace quorvel::win32
