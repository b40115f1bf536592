/*
 * Re-encodes each byte on its own, so input may be split anywhere.
 */
#include "platform/xcb/latin1_to_utf8.h"

namespace quorvel {

void AppendLatin1AsUtf8(std::string& out, std::string_view latin1) {
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            // 0xE9 gives 0xC3 here, then 0xA9 from its low six bits.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
}

} // namespace quorvel
