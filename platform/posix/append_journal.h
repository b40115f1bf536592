#pragma once

#include "platform/append_journal_text.h"
#include "platform/append_record_proof.h"
#include "platform/posix/file_descriptor.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The file an append is about to grow, as it was before the first byte went in, and what the
// append will add to it.
struct JournalEntry {
    std::string path; // absolute
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t birth = 0; // nanoseconds since 1970; 0 where the file system keeps none
    // The last bytes before `size` (at most BeforeBytes), as a digest: a file rewritten after
    // the crash, or a new file under a reused inode, shows other bytes there.
    std::uint64_t beforeLength = 0;
    std::uint64_t beforeDigest = 0;
    RecordProof record;
    std::uint64_t id = 0;     // ties the entry's progress notes to it
    bool earlierForm = false; // read from a journal of an earlier version: no proof
};

// The entry for appending `record` to the regular file open for reading at `fd`, as `path`.
// Returns 0 or the OS error.
int DescribeAppend(int fd, const std::string& path, std::span<const std::string_view> record,
                   JournalEntry& entry);
// The same for the file at `path`, for laying out a crash by hand.
JournalEntry DescribeAppendAt(const std::string& path, std::span<const std::string_view> record);

struct JournalRecovery {
    RecoveryOutcome outcome = RecoveryOutcome::NoJournal;
    std::string path;              // the journal's file, or the journal itself when damaged
    std::uint64_t keptSize = 0;    // the size the file was cut back to
    std::uint64_t removedSize = 0; // the bytes of the torn record that were taken out
    int error = 0;                 // the OS error behind FileGone, JournalDamaged and Failed
    std::string detail;            // why the bytes were left alone, in words
};

// The path as the log shows it: quoted, control bytes escaped so they cannot drive a terminal.
std::string QuotedPath(const std::string& path);

// One line about what a recovery did, for the log.
std::string DescribeRecovery(const JournalRecovery& recovery);

// $XDG_STATE_HOME/Quorvel/append.journal, or ~/.local/state/Quorvel/append.journal. A state
// folder, not the runtime folder: that one is emptied by the reboot that follows a power cut,
// which is when the journal is needed most.
std::string DefaultAppendJournalPath();

// A record of the appends in progress, so that a crash in their middle can be undone: a torn
// record would otherwise stay in the file, and the next one would be glued to it.
//
// The journal is one file made once and kept, of SlotCount slots. An entry is written over
// its slot and synced (one data sync, no new folder entry to sync), and cleared the same way.
// Each entry carries a checksum, so a write that a power cut tore reads as damaged, never as
// another entry. Several entries may stand: one whose file is out of reach (a disk not mounted
// yet) waits for it while other saves go on.
//
// Every run that uses the journal, whatever its runtime folder, takes a lock on the journal
// file itself for the whole of an append and of a recovery, so no run can undo another's
// append in progress. Every open is non-blocking, of a regular file, never through a symlink.
class AppendJournal final {
public:
    static constexpr std::size_t SlotCount = 8;

    explicit AppendJournal(std::string path);

    // Opens the journal, making it durably when there is none, so that a save later pays only
    // the sync of its entry. Returns 0 or the OS error; problem() then says what is wrong.
    int Open();
    // Takes the journal's lock, trying for a short while. Returns 0, EWOULDBLOCK when another
    // run holds it, or the OS error. Locks nest; each needs its Unlock.
    int Lock();
    void Unlock();
    // Writes the entry durably into a free slot. Returns 0 or the OS error (ENOSPC: every slot
    // holds an entry that waits).
    int Record(const JournalEntry& entry);
    // Writes the digests of one further lot of the entry's record, without a sync: a kill
    // leaves them in the page cache, and a power cut only costs the proof of a long record.
    int Note(const JournalEntry& entry, std::size_t lot);
    // Marks the entry's slot free, durably, once the append is on disk. Returns 0 or the error.
    int Clear();
    // Judges every entry that interrupted appends left (in a journal of an earlier form too):
    // undoes what is provably a torn record, leaves everything else alone, drops the entries
    // that are judged and keeps those whose file is out of reach. With `removeWhenDone`, a
    // journal that ends up holding nothing is removed. Nothing is touched when another run
    // holds the journal.
    std::vector<JournalRecovery> Recover(bool removeWhenDone);
    // Removes the journal, when a clear cannot be written. Returns 0 or the OS error.
    int Discard();

    const std::string& path() const { return path_; }
    // What is wrong with the journal, in words, after a failed Open, Lock or Record.
    const std::string& problem() const { return problem_; }

private:
    int OpenExisting();
    int Make();
    int Fail(int error, std::string words);
    int WriteSlot(std::size_t slot, std::string_view bytes);
    int Remove();

    std::string path_;
    std::optional<FileDescriptor> file_;
    int locks_ = 0;
    std::optional<std::size_t> slot_; // the slot of the entry recorded last
    std::string problem_;
};

// The entry an interrupted append left in the journal at `path`, if it holds one.
std::optional<JournalEntry> StandingJournalEntry(const std::string& path);

} // namespace quorvel
