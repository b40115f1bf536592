#pragma once

#include "platform/file_system.h"
#include "platform/win32/win32_append_journal.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace quorvel {

// Appends only to files on a disk, never opens a device or a stream for a name, and reaches
// paths beyond MAX_PATH. A failed append takes its partial record back out; one that a crash
// interrupted is taken out by RecoverInterruptedAppend, or at the latest by the next append.
class Win32FileSystem final : public FileSystem {
public:
    // Takes one line for the log: why a save went without the journal's protection.
    using Warn = std::function<void(const std::string&)>;

    // `warn` defaults to standard error.
    explicit Win32FileSystem(std::wstring journalPath, Warn warn = {});

    // Undoes what appends that a crash cut short in earlier runs left: every entry's outcome,
    // nothing when there was nothing.
    std::vector<Win32JournalRecovery> RecoverInterruptedAppends();
    // The same, with the first entry's outcome only (NoJournal for none).
    Win32JournalRecovery RecoverInterruptedAppend();

    FileStatus AppendDurably(const std::string& path,
                             std::span<const std::string_view> pieces) override;
    FileStatus MakeFolder(const std::string& path) override;
    FileStatus MoveNoReplace(const std::string& from, const std::string& to) override;

private:
    // A journal that cannot be used never fails a save: it goes unprotected, said once.
    void WarnUnprotected(const std::string& why);
    void WarnOnce(const std::string& line);

    Win32AppendJournal journal_;
    Warn warn_;
    std::set<std::string> warned_;
};

} // namespace quorvel
