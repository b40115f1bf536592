/*
 * Passes the same bytes to four checks in turn. Each calls the real conversions and compares the
 * outcome with a rule written out separately here, or with a property such as a round trip. A
 * check answers with the broken rule in words or with an empty string, and the first answer that
 * is not empty ends the run. The checks share no state, so their order only decides which rule is
 * named when several are broken.
 */
#include "tests/fuzz/value_invariants.h"

#include "core/capture_snapshot.h"
#include "core/name_rules.h"
#include "settings/setting_values.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

namespace quorvel::fuzz {
namespace {

bool IsDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The rule for "Transp" written out plainly: an optional "+", an optional "-", then digits;
// the number is brought into 32..255.
std::optional<int> ExpectedTransp(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    // Empty text, a lone "+" or "-", and a second sign such as "--5" all end here with no value.
    if (!IsDigits(digits)) {
        return std::nullopt;
    }
    // The last digit stays even if it is zero, so "0255" becomes "255" and "000" becomes "0".
    while (digits.size() > 1 && digits.front() == '0') {
        digits.remove_prefix(1);
    }
    // Tested before the length, so "-1000" gives 32, not 255. "-0" passes on as plain zero and is
    // clamped to 32 below.
    if (negative && digits != "0") {
        return MinTransp;
    }
    // With leading zeros gone, four digits mean at least 1000, which is above the range anyway.
    // Returning here also keeps std::stoi from throwing on a number too long for an int.
    if (digits.size() > 3) {
        return DesignTransp;
    }
    const int value = std::stoi(std::string(digits));
    return std::clamp(value, MinTransp, DesignTransp);
}

std::string Check(bool holds, const char* rule) {
    return holds ? std::string() : std::string(rule);
}

std::string CheckTransp(std::string_view text) {
    const std::optional<int> got = TranspFromText(text);
    if (got && (*got < MinTransp || *got > DesignTransp)) {
        return "TranspFromText gave a value outside 32..255";
    }
    return Check(got == ExpectedTransp(text), "TranspFromText differs from the written-out rule");
}

std::string CheckSounds(std::string_view text) {
    const int got = SoundsFromText(text);
    // Only the exact one-character texts count: "01" or "1 " must give 0.
    const int expected = text == "1" ? 1 : text == "2" ? 2 : 0;
    return Check(got == expected, "SoundsFromText is not 1 for \"1\", 2 for \"2\", 0 otherwise");
}

std::string CheckNote(std::string_view text) {
    const std::string stored = NoteToStored(text);
    if (NoteFromStored(stored) != text) {
        return "NoteFromStored(NoteToStored(note)) is not the note";
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // A line feed at index 0 has nothing before it, so it breaks the rule without reading
        // stored[-1].
        if (stored[i] == '\n' && (i == 0 || stored[i - 1] != '\r')) {
            return "NoteToStored left a line feed without its carriage return";
        }
    }
    const std::string note = NoteFromStored(text);
    if (note.size() > text.size()) {
        return "NoteFromStored made the text longer";
    }
    // The reverse round trip is demanded only of text in stored form. For "a\nb" it could not
    // hold, since NoteToStored may not leave that line feed bare.
    bool everyLineFeedAfterCr = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        everyLineFeedAfterCr =
            everyLineFeedAfterCr && (text[i] != '\n' || (i > 0 && text[i - 1] == '\r'));
    }
    // What the program itself stored comes back exactly as it was.
    return Check(!everyLineFeedAfterCr || NoteToStored(note) == text,
                 "NoteToStored(NoteFromStored(stored)) is not the stored text");
}

ClockReading ReadingFrom(std::string_view input) {
    std::int32_t fields[6] = {};
    // Input shorter than the 24 bytes of fields leaves the rest zero, and longer input is cut off.
    std::memcpy(fields, input.data(), std::min(sizeof fields, input.size()));
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

// Day 31 is accepted in every month, because only the width of the printed fields matters here,
// not the calendar.
bool InRange(const ClockReading& r) {
    return r.year >= 0 && r.year <= 9999 && r.month >= 1 && r.month <= 12 && r.day >= 1 &&
           r.day <= 31 && r.hour >= 0 && r.hour <= 23 && r.minute >= 0 && r.minute <= 59 &&
           r.second >= 0 && r.second <= 59;
}

std::string CheckName(std::string_view input) {
    const ClockReading reading = ReadingFrom(input);
    const std::string stamp = MakeStamp(reading);
    const std::string time = MakeTimeText(reading);
    if (stamp.find_first_not_of("0123456789.-") != std::string::npos) {
        return "MakeStamp made a character other than digits, '.' and '-'";
    }
    if (time.find_first_not_of("0123456789:-") != std::string::npos) {
        return "MakeTimeText made a character other than digits, ':' and '-'";
    }
    if (InRange(reading)) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%02d.%02d.%04d-%02d.%02d.%02d", reading.day,
                      reading.month, reading.year, reading.hour, reading.minute, reading.second);
        if (stamp != expected || stamp.size() != 19) {
            return "MakeStamp does not read DD.MM.YYYY-HH.MM.SS for a real date and time";
        }
        // The hour starts at index 11, after "DD.MM.YYYY-". The length test above has already made
        // that substr valid.
        if (time.size() != 8 || time.substr(0, 2) != stamp.substr(11, 2)) {
            return "MakeTimeText does not agree with the stamp";
        }
    }
    const std::string_view prefix = input;
    const std::string name = ComposeName(prefix, stamp);
    const std::string expectedName = prefix == " " ? stamp : std::string(prefix) + stamp;
    if (name != expectedName) {
        return "ComposeName is not the prefix and the stamp (a lone blank: the stamp alone)";
    }
    // A forbidden character already in the prefix is no fault of ComposeName, so only a prefix
    // free of them is held to this rule.
    const bool prefixClean = prefix.find_first_of(ForbiddenNameChars) == std::string_view::npos;
    return Check(!prefixClean || name.find_first_of(ForbiddenNameChars) == std::string::npos,
                 "ComposeName brought in a character the name box cannot take");
}

} // namespace

std::string BrokenValueInvariant(std::string_view input) {
    for (const auto check : {CheckTransp, CheckSounds, CheckNote, CheckName}) {
        if (std::string broken = check(input); !broken.empty()) {
            return broken;
        }
    }
    return {};
}

} // namespace quorvel::fuzz
