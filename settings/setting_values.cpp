/*
 * Turns stored texts into values and back: transparency is parsed and clamped or dropped, unknown
 * sounds become 0, and line breaks change between "\n" and CR LF.
 */
#include "settings/setting_values.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace quorvel {

std::optional<int> TranspFromText(std::string_view text) {
    // std::from_chars takes a minus sign but no plus, so "+40" needs this to read as 40.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first foreign character, so "40x" gives nothing; an overlong number is
    // consumed whole and passes on.
    if (text.empty() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        // Only digits reach here: a very long run of them is far above the range, or below it.
        value = text.front() == '-' ? std::numeric_limits<long long>::min()
                                    : std::numeric_limits<long long>::max();
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return static_cast<int>(std::clamp<long long>(value, MinTransp, DesignTransp));
}

int SoundsFromText(std::string_view text) {
    if (text == "1") {
        return 1;
    }
    if (text == "2") {
        return 2;
    }
    return 0;
}

std::string NoteToStored(std::string_view note) {
    std::string stored;
    stored.reserve(note.size() + note.size() / 16);
    for (char c : note) {
        if (c == '\n') {
            stored += '\r';
        }
        stored += c;
    }
    return stored;
}

std::string NoteFromStored(std::string_view stored) {
    std::string note;
    note.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // Only a CR right before an LF goes; a lone one stays, even at the end.
        if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') {
            continue;
        }
        note += stored[i];
    }
    return note;
}

} // namespace quorvel
