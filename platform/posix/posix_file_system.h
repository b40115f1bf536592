#pragma once

#include "platform/file_system.h"
#include "platform/posix/append_journal.h"

#include <string>

namespace quorvel {

// Appends only to regular files (and character devices, which a user may link on purpose),
// never blocks on what stands at a path, and keeps a journal so that an append a crash cut
// short can be undone.
class PosixFileSystem final : public FileSystem {
public:
    explicit PosixFileSystem(std::string journalPath);

    // Undoes an append that a crash cut short in an earlier run and opens the journal. Run it
    // once at start-up, after the instance lock; an append runs the recovery too while the
    // journal may still hold an entry.
    JournalRecovery RecoverInterruptedAppend();

    FileStatus AppendDurably(const std::string& path,
                             std::span<const std::string_view> pieces) override;
    FileStatus MakeFolder(const std::string& path) override;
    FileStatus MoveNoReplace(const std::string& from, const std::string& to) override;

private:
    AppendJournal journal_;
};

} // namespace quorvel
