#pragma once

#include "platform/append_journal_text.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace quorvel {

// The file an append is about to grow, as it was before the first byte went in.
struct Win32JournalEntry {
    std::wstring path; // absolute, with the \\?\ prefix
    std::uint32_t volumeSerial = 0;
    std::uint64_t fileIndex = 0;
    std::uint64_t size = 0;
};

// Fills `entry` with the open file's identity and size. Returns 0 or the Windows error.
DWORD ReadJournalEntry(HANDLE file, std::wstring path, Win32JournalEntry& entry);

struct Win32JournalRecovery {
    RecoveryOutcome outcome = RecoveryOutcome::NoJournal;
    std::wstring path;             // the journal's file, or the journal itself when damaged
    std::uint64_t keptSize = 0;    // the size the file was cut back to
    std::uint64_t removedSize = 0; // the bytes of the torn record that were taken out
    DWORD error = 0;               // the Windows error behind FileGone, JournalDamaged and Failed
};

// A record of the one append in progress, so that a crash in its middle can be undone: a torn
// record would otherwise stay in the file, and the next one would be glued to it. Only one
// process may use a journal at a time (the instance lock sees to that).
//
// Every write of the journal is a whole new file moved over the old one with
// MOVEFILE_WRITE_THROUGH, so a crash leaves either the old journal or the new one. Clearing
// writes an idle journal the same way instead of deleting: a deletion may not be on the disk
// yet when the power goes, and a journal that came back would cut a record already reported
// saved.
class Win32AppendJournal final {
public:
    explicit Win32AppendJournal(std::wstring path);

    // Writes the entry durably, making the journal's folders when missing. Returns 0 or the
    // Windows error.
    DWORD Record(const Win32JournalEntry& entry);
    // Marks durably that no append is in progress. Returns 0 or the Windows error.
    DWORD Clear();
    // Undoes what an interrupted append left, then clears the journal. A damaged journal is
    // cleared and touches nothing; so is one whose file is gone or was replaced.
    Win32JournalRecovery Recover();

    const std::wstring& path() const { return path_; }

private:
    DWORD Replace(const std::string& bytes);

    std::wstring path_;
};

} // namespace quorvel
