/*
 * Walks the bytes one sequence at a time and stops at the first violation; empty input is
 * well-formed.
 */
#include "platform/xcb/utf8_validity.h"

#include <cstddef>

namespace quorvel {

bool IsWellFormedUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t size = bytes.size();
    const auto at = [&bytes](std::size_t index) {
        return static_cast<unsigned char>(bytes[index]);
    };
    while (i < size) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // Only the second byte's range ever narrows: after E0 and F0 to bar overlong forms, after
        // ED to bar surrogates, after F4 to stay within U+10FFFF. ED A0 80 thus fails on A0, above
        // 9F.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length test must come first: it keeps at(i + 1) and the loop below inside the view.
        if (size - i < length || at(i + 1) < low || at(i + 1) > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (at(i + k) < 0x80 || at(i + k) > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace quorvel
