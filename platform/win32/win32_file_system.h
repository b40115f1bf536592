#pragma once

#include "platform/file_system.h"
#include "platform/win32/win32_append_journal.h"

#include <string>

namespace quorvel {

// Appends only to files on a disk, never opens a device or a stream for a name, and reaches
// paths beyond MAX_PATH. A failed append takes its partial record back out; one that a crash
// interrupted is taken out by RecoverInterruptedAppend, or at the latest by the next append.
class Win32FileSystem final : public FileSystem {
public:
    explicit Win32FileSystem(std::wstring journalPath);

    // Undoes an append that a crash cut short in an earlier run.
    Win32JournalRecovery RecoverInterruptedAppend();

    FileStatus AppendDurably(const std::string& path,
                             std::span<const std::string_view> pieces) override;
    FileStatus MakeFolder(const std::string& path) override;
    FileStatus MoveNoReplace(const std::string& from, const std::string& to) override;

private:
    Win32AppendJournal journal_;
};

} // namespace quorvel
