#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quorvel::fuzz {

// Well-formed UTF-8 written out from the table of well-formed byte sequences, as plainly as it
// can be, to check the program's own validator and converters against.
inline bool IsUtf8ByTheTable(std::string_view text) {
    const auto in = [](unsigned char c, unsigned low, unsigned high) {
        return c >= low && c <= high;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0U;
        };
        const unsigned char lead = b(0);
        std::size_t length = 0;
        if (lead <= 0x7F) {
            length = 1;
        } else if (in(lead, 0xC2, 0xDF)) {
            length = in(b(1), 0x80, 0xBF) ? 2 : 0;
        } else if (lead == 0xE0) {
            length = in(b(1), 0xA0, 0xBF) && in(b(2), 0x80, 0xBF) ? 3 : 0;
        } else if (in(lead, 0xE1, 0xEC) || in(lead, 0xEE, 0xEF)) {
            length = in(b(1), 0x80, 0xBF) && in(b(2), 0x80, 0xBF) ? 3 : 0;
        } else if (lead == 0xED) {
            length = in(b(1), 0x80, 0x9F) && in(b(2), 0x80, 0xBF) ? 3 : 0;
        } else if (lead == 0xF0) {
            length = in(b(1), 0x90, 0xBF) && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) ? 4 : 0;
        } else if (in(lead, 0xF1, 0xF3)) {
            length = in(b(1), 0x80, 0xBF) && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) ? 4 : 0;
        } else if (lead == 0xF4) {
            length = in(b(1), 0x80, 0x8F) && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) ? 4 : 0;
        }
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        i += length;
    }
    return true;
}

// The input split in two at a point the input chooses by its first byte, so that a fuzzer can
// vary both parts; the first byte itself belongs to neither.
struct TwoParts {
    std::string_view first;
    std::string_view second;
};

inline TwoParts SplitInput(std::string_view input) {
    if (input.empty()) {
        return {};
    }
    const std::size_t at =
        std::min<std::size_t>(static_cast<unsigned char>(input[0]), input.size() - 1);
    return {input.substr(1, at), input.substr(1 + at)};
}

} // namespace quorvel::fuzz
