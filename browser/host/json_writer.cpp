/*
 * Turns text into JSON string literals and builds the host's two answers from them. Error texts
 * pass through JsonQuoted, so quotes or line breaks in one cannot break the answer's form.
 */
#include "browser/host/json_writer.h"

namespace quorvel::host {

std::string JsonQuoted(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (const char c : text) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up could count as
        // below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out.push_back(Hex[byte >> 4]);
                out.push_back(Hex[byte & 0x0F]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
    return out;
}

std::string OkAnswer() {
    return R"({"ok":true})";
}

std::string ErrorAnswer(std::string_view error) {
    return R"({"ok":false,"error":)" + JsonQuoted(error) + "}";
}

} // namespace quorvel::host
