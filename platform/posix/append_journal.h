#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// The file an append is about to grow, as it was before the first byte went in.
struct JournalEntry {
    std::string path; // absolute
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
};

enum class RecoveryOutcome {
    NoJournal,      // nothing was interrupted
    NothingToUndo,  // the file is no longer than before the append
    RolledBack,     // the file was cut back to its size before the append
    FileGone,       // the file cannot be opened any more; nothing touched
    FileReplaced,   // another file stands at the path now; nothing touched
    JournalDamaged, // the journal could not be read or made sense of; nothing touched
    Failed,         // the roll-back or the journal's removal failed; the journal stays
};

struct JournalRecovery {
    RecoveryOutcome outcome = RecoveryOutcome::NoJournal;
    std::string path;              // the journal's file, or the journal itself when damaged
    std::uint64_t keptSize = 0;    // the size the file was cut back to
    std::uint64_t removedSize = 0; // the bytes of the torn record that were taken out
    int error = 0;                 // the OS error behind FileGone, JournalDamaged and Failed
};

// One line about what a recovery did, for the log.
std::string DescribeRecovery(const JournalRecovery& recovery);

// $XDG_STATE_HOME/Quorvel/append.journal, or ~/.local/state/Quorvel/append.journal. A state
// folder, not the runtime folder: that one is emptied by the reboot that follows a power cut,
// which is when the journal is needed most.
std::string DefaultAppendJournalPath();

// A record of the one append in progress, so that a crash in its middle can be undone: a torn
// record would otherwise stay in the file, and the next one would be glued to it. Only one
// process may use a journal at a time (the instance lock sees to that).
class AppendJournal final {
public:
    explicit AppendJournal(std::string path);

    // Writes the entry durably and atomically (a temporary file renamed over the journal).
    // Returns 0 or the OS error.
    int Record(const JournalEntry& entry);
    // Removes the journal durably once the append is on disk. Returns 0 or the OS error.
    int Clear();
    // Undoes what an interrupted append left, then removes the journal. A damaged journal is
    // removed and touches nothing; so is one whose file is gone or was replaced.
    JournalRecovery Recover();

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace quorvel
