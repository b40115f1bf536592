/*
 * Holds the functions that fit a file name into its limits to their rules, for any input bytes.
 * One check cuts the whole input; the other splits it into a head, an inserted text and a tail and
 * edits them together. Both measure the result with the same limit test, written here apart from
 * the code under test, and return an empty string or the rule that broke. The first broken rule
 * ends the run.
 */
#include "tests/fuzz/name_rules_invariants.h"

#include "core/name_rules.h"
#include "tests/fuzz/utf8_reference.h"

namespace quorvel::fuzz {
namespace {

// The top two bits of a continuation byte are 10: in C3 A9, C3 masks to C0 and starts a character,
// A9 masks to 80 and continues it.
bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// Code points as the rules count them: a byte that is not a continuation byte starts one.
std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first byte counts even when it is a continuation byte, so 80 80 is one character,
        // not none.
        count += (i == 0 || !IsContinuation(text[i])) ? 1 : 0;
    }
    return count;
}

// The four bytes of ".txt" leave at most 251 for the name itself.
bool Fits(std::string_view name) {
    return name.size() + std::string_view(".txt").size() <= 255 && name.size() <= NameMaxBytes &&
           Characters(name) <= static_cast<std::size_t>(NameMaxLength);
}

std::string CheckCut(std::string_view text) {
    const std::string_view cut = FitName(text);
    if (!Fits(cut)) {
        return "FitName's name, with its .txt, is past 255 bytes or 128 characters";
    }
    if (text.substr(0, cut.size()) != cut) {
        return "FitName's name is not a start of the text";
    }
    if (!cut.empty() && cut.size() < text.size() && IsContinuation(text[cut.size()])) {
        return "FitName cut inside a character";
    }
    if (IsUtf8ByTheTable(text) && !IsUtf8ByTheTable(cut)) {
        return "FitName made a UTF-8 text into one that is not";
    }
    // To show the cut is the longest, it is extended by one whole character, the next byte and its
    // continuation bytes; that longer start must no longer fit.
    if (cut.size() < text.size()) {
        std::size_t next = cut.size() + 1;
        while (next < text.size() && IsContinuation(text[next])) {
            ++next;
        }
        if (Fits(text.substr(0, next))) {
            return "FitName cut off a character that had room";
        }
    }
    return {};
}

std::string CheckEdit(std::string_view input) {
    const TwoParts parts = SplitInput(input);
    const TwoParts around = SplitInput(parts.first);
    const std::string_view head = around.first;
    const std::string_view tail = around.second;
    const std::string_view inserted = parts.second;
    const std::string name = FitNameEdit(head, inserted, tail);
    if (!Fits(name)) {
        return "FitNameEdit's name, with its .txt, is past 255 bytes or 128 characters";
    }
    // The text around the edit has to survive only if it fits by itself; otherwise the limit above
    // is the one rule asked for.
    const std::string whole = std::string(head) + std::string(tail);
    if (Fits(whole)) {
        // The size test rules out an overlap: head "ab" and tail "ba" both match the name "aba",
        // though 3 is less than 4. It also keeps the subtraction below from wrapping.
        if (!name.starts_with(head) || !name.ends_with(tail) ||
            name.size() < head.size() + tail.size()) {
            return "FitNameEdit did not keep the text around the edit";
        }
        const std::string_view put(name.data() + head.size(),
                                   name.size() - head.size() - tail.size());
        if (inserted.substr(0, put.size()) != put) {
            return "FitNameEdit put in something other than a start of the edit";
        }
        if (!put.empty() && put.size() < inserted.size() && IsContinuation(inserted[put.size()])) {
            return "FitNameEdit cut the edit inside a character";
        }
    }
    return {};
}

} // namespace

std::string BrokenNameRulesInvariant(std::string_view input) {
    for (const auto check : {CheckCut, CheckEdit}) {
        if (std::string broken = check(input); !broken.empty()) {
            return broken;
        }
    }
    return {};
}

} // namespace quorvel::fuzz
