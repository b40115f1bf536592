#include "core/name_rules.h"

namespace quorvel {

bool IsForbiddenNameChar(char32_t typed) {
    return typed < 0x80 &&
           ForbiddenNameChars.find(static_cast<char>(typed)) != std::string_view::npos;
}

bool HoldsControlChar(std::string_view text) {
    for (const char byte : text) {
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

std::string ComposeName(std::string_view prefix, std::string_view stamp) {
    if (prefix == " ") {
        return std::string(stamp);
    }
    std::string name(prefix);
    name += stamp;
    return name;
}

} // namespace quorvel
