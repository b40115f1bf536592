#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quorvel {

struct IniValues {
    std::map<std::string, std::string> values; // "group/key" -> text, UTF-8; a list joined with ","
    bool damaged = false;                      // a line that does not read alone (IniLines)
};

// Every value of an INI text as QSettings reads it (and as the Qt program read it when QSettings
// parsed its file): the escapes, the quotes, a list's items joined with ",", "@@", "@String(...)"
// and QSettings' other typed forms. For a text whose lines all read alone the values are those
// QSettings gives, except that a "@Variant(...)" or "@DateTime(...)" value, a serialised Qt type
// which the program never writes, reads as the empty text. Lines that do not read alone are left
// out, and `damaged` says there were some.
IniValues ParseIniText(std::string_view text);

} // namespace quorvel
