/*
 * Reads and checks the plain-text lines of the append journal and words the outcome of a recovery
 * for the log. The number readers work as a cursor: each takes a view by reference and moves it
 * past what it accepted, so calls must follow the order in which the fields were written. The
 * closing check line is parsed with the same reader and compared with a checksum of the text
 * before it.
 */
#include "platform/append_journal_text.h"

#include <charconv>
#include <system_error>

namespace quorvel {

std::uint64_t JournalChecksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (const char byte : bytes) {
        // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed,
        // and the checksum would depend on the platform.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// An empty field, a sign, a leading space, an overflow or a missing end character gives nullopt
// and leaves the view unmoved. With end '\n', "42\nx" yields 42 and leaves "x".
std::optional<std::uint64_t> TakeBareJournalNumber(std::string_view& rest, char end) {
    std::uint64_t value = 0;
    const char* stop = rest.data() + rest.size();
    const auto [next, error] = std::from_chars(rest.data(), stop, value);
    if (error != std::errc() || next == rest.data() || next == stop || *next != end) {
        return std::nullopt;
    }
    rest.remove_prefix(static_cast<std::size_t>(next - rest.data()) + 1);
    return value;
}

std::optional<std::uint64_t> TakeJournalNumber(std::string_view& rest, std::string_view key,
                                               char end) {
    if (rest.substr(0, key.size()) != key || rest.size() <= key.size() || rest[key.size()] != ' ') {
        return std::nullopt;
    }
    // The key is gone from the view even if the number after it then fails, so a caller cannot
    // retry with another key.
    rest.remove_prefix(key.size() + 1);
    return TakeBareJournalNumber(rest, end);
}

bool EndsWithJournalCheck(std::string_view text, std::string_view rest) {
    // This subtraction needs `rest` to be a suffix of `text`: with 100 bytes of text and 30 left,
    // the first 70 are checked.
    const std::size_t checked = text.size() - rest.size();
    const auto check = TakeJournalNumber(rest, "check", '\n');
    return check && rest.empty() && *check == JournalChecksum(text.substr(0, checked));
}

std::string DescribeRecoveryWords(const RecoveryWords& words) {
    // For JournalDamaged and JournalBusy this is the journal's own path, not the file appended to.
    const std::string& file = words.file;
    switch (words.outcome) {
    case RecoveryOutcome::NoJournal:
        return "no interrupted append";
    case RecoveryOutcome::NothingToUndo:
        return "an interrupted append to " + file + " left nothing to undo";
    case RecoveryOutcome::RolledBack:
        return "an interrupted append to " + file +
               " was undone: " + std::to_string(words.removedSize) +
               " bytes of a torn record removed, " + std::to_string(words.keptSize) + " bytes kept";
    case RecoveryOutcome::FileGone:
        return "an interrupted append to " + file + " could not be undone, the file is gone" +
               words.why;
    case RecoveryOutcome::FileReplaced:
        return "an interrupted append to " + file +
               " was not undone: another file stands there now";
    case RecoveryOutcome::JournalDamaged:
        return "the append journal " + file + " was damaged and is " +
               std::string(words.damagedFate) + "; nothing undone" + words.why;
    case RecoveryOutcome::Failed:
        return "an interrupted append to " + file + " could not be undone" + words.why;
    case RecoveryOutcome::LeftAlone:
        return "an interrupted append to " + file +
               " was not undone, the file is left as it is: bytes were added past its recorded "
               "size, but " +
               words.detail;
    case RecoveryOutcome::Unreachable:
        return "an interrupted append to " + file +
               " cannot be judged while the file is out of reach; its entry waits for a later "
               "start" +
               words.why;
    case RecoveryOutcome::JournalBusy:
        return "the append journal " + file +
               " is held by another run; its entries are left for later";
    }
    return "unknown recovery outcome";
}

} // namespace quorvel
