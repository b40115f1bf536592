#pragma once

#include "platform/append_journal_text.h"
#include "platform/posix/file_descriptor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

// The file an append is about to grow, as it was before the first byte went in.
struct JournalEntry {
    std::string path; // absolute
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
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
//
// The journal is one file made once and kept: an entry is written over its front and synced
// (one data sync, no new folder entry to sync), and cleared the same way. Each entry carries a
// checksum, so a write that a power cut tore reads as damaged, never as another entry.
class AppendJournal final {
public:
    explicit AppendJournal(std::string path);

    // Opens the journal, making it durably when there is none, so that a save later pays only
    // the sync of its entry. Returns 0 or the OS error.
    int Open();
    // Writes the entry durably over the front of the journal. Returns 0 or the OS error.
    int Record(const JournalEntry& entry);
    // Marks the journal empty, durably, once the append is on disk. Returns 0 or the OS error.
    int Clear();
    // Undoes what an interrupted append left (in a journal of the earlier, one file per append
    // form too), then removes the journal. A damaged journal is removed and touches nothing;
    // so is one whose file is gone or was replaced. A clear journal stays as it is.
    JournalRecovery Recover();
    // False once the journal is known to be clear: an append then needs no recovery first.
    bool MayHoldEntry() const { return !known_ || entryStands_; }

    const std::string& path() const { return path_; }

private:
    int Remove();

    std::string path_;
    std::optional<FileDescriptor> file_;
    std::size_t size_ = 0; // the journal's length: an entry fills it all
    bool known_ = false;   // the journal's content was read in this run
    bool entryStands_ = false;
};

// The entry an interrupted append left in the journal at `path`, if it holds one.
std::optional<JournalEntry> StandingJournalEntry(const std::string& path);

} // namespace quorvel
