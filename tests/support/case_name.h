#pragma once

#include <string>
#include <string_view>

namespace quorvel::test {

// A parametrised case's name made from the text it is about. GoogleTest takes letters, digits
// and '_' only, and the name must be the same on every build so that a failure can be looked up
// and run again by it: '+' and '@' become words, every other sign (and each byte of a non-ASCII
// letter) an '_', the empty text "Empty".
inline std::string CaseName(std::string_view text) {
    if (text.empty()) {
        return "Empty";
    }
    std::string name;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_') {
            name += c;
        } else if (c == '+') {
            name += "Plus";
        } else if (c == '@') {
            name += "_at_";
        } else {
            name += '_';
        }
    }
    return name;
}

} // namespace quorvel::test
