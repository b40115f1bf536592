#pragma once

#include "platform/append_journal_text.h"
#include "platform/append_record_proof.h"
#include "platform/win32/win32_handle.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The file an append is about to grow, as it was before the first byte went in, and what the
// append will add to it.
struct Win32JournalEntry {
    std::wstring path; // absolute, with the \\?\ prefix
    std::uint32_t volumeSerial = 0;
    std::uint64_t fileIndex = 0;
    std::uint64_t size = 0;
    std::uint64_t birth = 0; // the creation time; 0 where unknown
    // The last bytes before `size` (at most BeforeBytes), as a digest: a file rewritten after
    // the crash shows other bytes there.
    std::uint64_t beforeLength = 0;
    std::uint64_t beforeDigest = 0;
    RecordProof record;
    std::uint64_t id = 0;
    std::uint64_t slot = 0;   // where its progress notes go
    bool earlierForm = false; // read from a journal of an earlier version: no proof
};

// Fills `entry` with the open file's identity and size, and what appending `record` adds. The
// file's last bytes are read through a handle of its own, so `file` needs no read access.
// Returns 0 or the Windows error.
DWORD ReadJournalEntry(HANDLE file, std::wstring path, std::span<const std::string_view> record,
                       Win32JournalEntry& entry);

struct Win32JournalRecovery {
    RecoveryOutcome outcome = RecoveryOutcome::NoJournal;
    std::wstring path;             // the journal's file, or the journal itself when damaged
    std::uint64_t keptSize = 0;    // the size the file was cut back to
    std::uint64_t removedSize = 0; // the bytes of the torn record that were taken out
    DWORD error = 0;               // the Windows error behind FileGone, JournalDamaged and Failed
    std::string detail;            // why the bytes were left alone, in words
};

// A record of the appends in progress, so that a crash in their middle can be undone: a torn
// record would otherwise stay in the file, and the next one would be glued to it. Several
// entries may stand: one whose file is out of reach waits for it while other saves go on.
//
// Every write of the journal is a whole new file moved over the old one with
// MOVEFILE_WRITE_THROUGH, so a crash leaves either the old journal or the new one. Clearing
// writes the journal without the entry the same way instead of deleting: a deletion may not be
// on the disk yet when the power goes, and a journal that came back would cut a record already
// reported saved. Every run, whatever session it is in, holds a lock on "<journal>.lock" (a
// file that stays) for the whole of an append and of a recovery.
class Win32AppendJournal final {
public:
    static constexpr std::size_t MaxEntries = 8;

    explicit Win32AppendJournal(std::wstring path);

    // Takes the journal's lock, trying for a short while. Returns 0, ERROR_LOCK_VIOLATION when
    // another run holds it, or the Windows error. Locks nest; each needs its Unlock.
    DWORD Lock();
    void Unlock();
    // Adds the entry durably, making the journal's folders when missing. Returns 0 or the
    // Windows error (ERROR_DISK_FULL: all entries wait for files out of reach).
    DWORD Record(const Win32JournalEntry& entry);
    // Writes the digests of one further lot of the entry's record into "<journal>.notes",
    // without a flush: a termination leaves them, a power cut only costs a long record's proof.
    DWORD Note(const Win32JournalEntry& entry, std::size_t lot);
    // Takes the recorded entry out, durably. Returns 0 or the Windows error.
    DWORD Clear();
    // Judges every entry that interrupted appends left: undoes what is provably a torn record,
    // leaves everything else alone, keeps the entries whose file is out of reach and drops the
    // rest. A damaged journal is cleared and touches nothing. Nothing is touched when another
    // run holds the journal.
    std::vector<Win32JournalRecovery> RecoverAll();
    // The same, the first entry's outcome only (NoJournal for none).
    Win32JournalRecovery Recover();

    const std::wstring& path() const { return path_; }

private:
    DWORD Replace(const std::string& bytes);
    DWORD Write(const std::vector<Win32JournalEntry>& entries);

    std::wstring path_;
    Win32Handle lock_;
    int locks_ = 0;
    std::optional<std::uint64_t> recorded_; // the id of the entry this run recorded last
    std::uint64_t recordedSlot_ = 0;
};

} // namespace quorvel
