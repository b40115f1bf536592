#pragma once

#include "platform/file_system.h"
#include "platform/posix/append_journal.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace quorvel {

// Appends only to regular files (and character devices, which a user may link on purpose),
// never blocks on what stands at a path, and keeps a journal so that an append a crash cut
// short can be undone.
class PosixFileSystem final : public FileSystem {
public:
    // Takes one line for the log: what the journal did, or why a save went without it.
    using Warn = std::function<void(const std::string&)>;

    // `warn` defaults to standard error.
    explicit PosixFileSystem(std::string journalPath, Warn warn = {});

    // Undoes what appends that a crash cut short in earlier runs left, and opens the journal.
    // Run it once at start-up, before any window; an append judges what another run's crash
    // left too. Gives what was found for each entry, nothing when there was nothing.
    std::vector<JournalRecovery> RecoverInterruptedAppends();
    // The same, with the first entry's outcome only (NoJournal for none).
    JournalRecovery RecoverInterruptedAppend();

    FileStatus AppendDurably(const std::string& path,
                             std::span<const std::string_view> pieces) override;
    FileStatus MakeFolder(const std::string& path) override;
    FileStatus MoveNoReplace(const std::string& from, const std::string& to) override;

private:
    // Says once why the journal cannot protect a save; the save goes on without it.
    void WarnOnce(const std::string& line);
    // Takes the journal for an append: locked, what crashes left judged. False: the save goes
    // unprotected, and the log says why.
    bool TakeJournal();

    AppendJournal journal_;
    Warn warn_;
    std::set<std::string> warned_;
};

} // namespace quorvel
