#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The text with one key's line put in: the key's last line in the group (the one QSettings
// reads) is replaced where it stands; a new key goes after the group's last line, and a group
// the text lacks is added at its end. Every other byte of the text stays as it is, so keys and
// groups written by others, comments and blank lines are kept. The text must read line by line
// (IniLinesReadAlone); valueLine is "key=value" as IniValueLine makes it, its line feed included.
std::string IniWithLine(std::string_view text, std::string_view group, std::string_view key,
                        std::string_view valueLine);

} // namespace quorvel
