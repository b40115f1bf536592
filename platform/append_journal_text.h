#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// What the start-up recovery of an interrupted append did, on every OS.
enum class RecoveryOutcome {
    NoJournal,      // nothing was interrupted
    NothingToUndo,  // the file is no longer than before the append
    RolledBack,     // the file was cut back to its size before the append
    FileGone,       // the file cannot be opened any more; nothing touched
    FileReplaced,   // another file stands at the path now; nothing touched
    JournalDamaged, // the journal could not be read or made sense of; nothing touched
    Failed,         // the roll-back or the journal's removal failed; the journal stays
    LeftAlone,      // the bytes past the recorded size are not provably the torn record
    Unreachable,    // the file cannot be reached now (a disk not mounted): the entry waits
    JournalBusy,    // another run holds the journal: nothing touched, left for later
};

// Catches a journal that was cut or changed by anything but the journal itself.
std::uint64_t JournalChecksum(std::string_view bytes);

// Reads "<key> <number><end>" from the front of `rest` and moves past it.
std::optional<std::uint64_t> TakeJournalNumber(std::string_view& rest, std::string_view key,
                                               char end);

// Reads "<number><end>" from the front of `rest` and moves past it: a number without its key.
std::optional<std::uint64_t> TakeBareJournalNumber(std::string_view& rest, char end = '\n');

// Whether `rest`, the end of `text`, is exactly its check line, over every byte before it.
bool EndsWithJournalCheck(std::string_view text, std::string_view rest);

// What a recovery did, as one line for the log.
struct RecoveryWords {
    RecoveryOutcome outcome = RecoveryOutcome::NoJournal;
    std::string file; // the path, quoted and escaped for a terminal
    std::uint64_t keptSize = 0;
    std::uint64_t removedSize = 0;
    std::string why;              // ": <the OS's words>", or empty
    std::string_view damagedFate; // what becomes of a damaged journal: "removed", "cleared"
    std::string detail;           // why the bytes were left alone
};
std::string DescribeRecoveryWords(const RecoveryWords& words);

} // namespace quorvel
