/*
 * Measures, cuts and joins UTF-8 file names without keeping any state. Lengths are counted both in
 * code points and in bytes, and a text must meet both limits. Cutting goes through CutUtf8, which
 * steps by whole code points; FitName applies it to a full name and FitNameEdit to the inserted
 * part. The cutting functions that return views point into the caller's text, so that text must
 * outlive them.
 */
#include "core/name_rules.h"

namespace quorvel {

bool IsForbiddenNameChar(char32_t typed) {
    // The range test must come first: narrowed to char, U+013A would become 0x3A, a colon, and be
    // refused.
    return typed < 0x80 &&
           ForbiddenNameChars.find(static_cast<char>(typed)) != std::string_view::npos;
}

namespace {

constexpr auto MaxChars = static_cast<std::size_t>(NameMaxLength);

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// The length of the code point that starts at `at`: its lead byte and the continuation bytes
// that follow it.
std::size_t CodePointLength(std::string_view text, std::size_t at) {
    // Starting one past `at` guarantees progress even on a stray continuation byte, so the loops
    // that step by this length end.
    std::size_t end = at + 1;
    while (end < text.size() && IsContinuationByte(text[end])) {
        ++end;
    }
    return end - at;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += CodePointLength(text, at)) {
        ++count;
    }
    return count;
}

} // namespace

std::string_view CutUtf8(std::string_view text, std::size_t maxChars, std::size_t maxBytes) {
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size() && chars < maxChars; ++chars) {
        const std::size_t next = end + CodePointLength(text, end);
        // With 250 bytes taken and a limit of 251, a two-byte letter would reach 252, so the cut
        // stays at 250.
        if (next > maxBytes) {
            break;
        }
        end = next;
    }
    return text.substr(0, end);
}

std::string_view FitName(std::string_view name) {
    return CutUtf8(name, MaxChars, NameMaxBytes);
}

std::string FitNameEdit(std::string_view head, std::string_view inserted, std::string_view tail) {
    const std::size_t keptChars = CountCodePoints(head) + CountCodePoints(tail);
    const std::size_t keptBytes = head.size() + tail.size();
    std::string name(head);
    // This test also keeps the unsigned subtractions below from wrapping round to huge limits.
    if (keptChars > MaxChars || keptBytes > NameMaxBytes) {
        // The text around the edit does not fit by itself: nothing of the edit has room.
        name += tail;
        return std::string(FitName(name));
    }
    name += CutUtf8(inserted, MaxChars - keptChars, NameMaxBytes - keptBytes);
    name += tail;
    return name;
}

bool HoldsControlChar(std::string_view text) {
    for (const char byte : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and pass for
        // control characters.
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

bool LeavesTheFolder(std::string_view name) {
    return name.find_first_of(PathSeparators) != std::string_view::npos;
}

std::string JoinFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // The empty test guards back(), which is undefined on an empty string.
    if (!path.empty() && PathSeparators.find(path.back()) == std::string_view::npos) {
        path += PathSeparators.back();
    }
    path += name;
    return path;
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
