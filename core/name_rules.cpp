#include "core/name_rules.h"

namespace quorvel {

bool IsForbiddenNameChar(char32_t typed) {
    return typed < 0x80 &&
           ForbiddenNameChars.find(static_cast<char>(typed)) != std::string_view::npos;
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
