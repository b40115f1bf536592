#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The INI text that QSettings writes for a text value, so that a file written here reads back
// through QSettings as the same texts, and a user's older file keeps its form. Texts are UTF-8.

// "[Section]\n" for a group; the keys outside any group live in "[General]".
std::string IniSectionLine(std::string_view group);
// "key=value\n": the key with QSettings' %XX escapes, the value as a plain text (never a list).
std::string IniValueLine(std::string_view key, std::string_view value);

} // namespace quorvel
