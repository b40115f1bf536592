#pragma once

// The records the append kill tests write and count, on every OS: "REC <n> <length>\n", <length>
// times 'x', then "\nEND <n>\n". A torn record cannot pass for a whole one: its length, its
// filler and its closing number must all agree.

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace quorvel::test {

inline std::string RecordHeader(unsigned long number, std::size_t length) {
    return "REC " + std::to_string(number) + " " + std::to_string(length) + "\n";
}

inline std::string RecordTrailer(unsigned long number) {
    return "\nEND " + std::to_string(number) + "\n";
}

// The number at the front of `rest`, which then moves past it and the `end` character.
inline bool TakeRecordNumber(std::string_view& rest, char end, std::size_t& value) {
    const auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || next == rest.data() + rest.size() || *next != end) {
        return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(next - rest.data()) + 1);
    return true;
}

// How many whole records `bytes` holds, or -1 when anything in it is not a whole record.
inline int WholeRecords(std::string_view bytes) {
    int records = 0;
    while (!bytes.empty()) {
        std::size_t number = 0;
        std::size_t length = 0;
        if (bytes.substr(0, 4) != "REC ") {
            return -1;
        }
        bytes.remove_prefix(4);
        if (!TakeRecordNumber(bytes, ' ', number) || !TakeRecordNumber(bytes, '\n', length) ||
            bytes.size() < length ||
            bytes.substr(0, length).find_first_not_of('x') != std::string_view::npos) {
            return -1;
        }
        bytes.remove_prefix(length);
        const std::string trailer = RecordTrailer(number);
        if (bytes.substr(0, trailer.size()) != trailer) {
            return -1;
        }
        bytes.remove_prefix(trailer.size());
        ++records;
    }
    return records;
}

} // namespace quorvel::test
