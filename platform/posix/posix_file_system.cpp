#include "platform/posix/posix_file_system.h"

#include "platform/posix/failure_number.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_sync.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace quorvel {
namespace {

FileStatus FromErrno(int error) {
    return {FailureFromErrno(error), error};
}

FileStatus BadName(int error) {
    return {SaveFailure::BadName, error};
}

// A path the C calls would cut at an embedded NUL names some other file.
bool HoldsNul(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

// A folder, a pipe or a socket where the text file should be: the name does not name a file
// that can take a record.
FileStatus OpenFailure(const std::string& path, int error) {
    if (error == EISDIR) {
        return BadName(error);
    }
    if (error == ENXIO) {
        // A pipe without a reader or a socket: the non-blocking open refuses them.
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 &&
            (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
            return BadName(error);
        }
    }
    return FromErrno(error);
}

std::string Absolute(const std::string& path) {
    if (path.front() == '/') {
        return path;
    }
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder) == nullptr) {
        return path;
    }
    return std::string(folder) + "/" + path;
}

// Opens for appending, creating the file when there is none; `created` says whether this
// open made it, so a failed append does not leave an empty file behind. `access` is O_RDWR
// where the journal reads the file's last bytes, O_WRONLY otherwise.
int OpenForAppend(const std::string& path, int access, bool& created) {
    const int flags = access | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const int fd = ::open(path.c_str(), flags);
    if (fd >= 0 || errno != ENOENT) {
        return fd;
    }
    const int made = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (made >= 0) {
        created = true;
        return made;
    }
    // EEXIST: a link to a file that is not there yet, or a file made meanwhile.
    return errno == EEXIST ? ::open(path.c_str(), flags | O_CREAT, 0666) : made;
}

void ForgetCreated(const std::string& path, bool created) {
    if (created) {
        ::unlink(path.c_str());
    }
}

// Writes the record's bytes [from, to) in one call where the kernel allows: a kill then stops
// it only between two pages, where the journal's proof has a digest.
int WriteRange(int fd, std::span<const std::string_view> pieces, std::uint64_t from,
               std::uint64_t to) {
    while (from < to) {
        std::vector<iovec> parts;
        std::uint64_t start = 0;
        for (const std::string_view piece : pieces) {
            const std::uint64_t end = start + piece.size();
            if (end > from && start < to) {
                const std::uint64_t first = std::max(from, start) - start;
                const std::uint64_t last = std::min(to, end) - start;
                parts.push_back({const_cast<char*>(piece.data() + first),
                                 static_cast<std::size_t>(last - first)});
            }
            start = end;
        }
        const ssize_t written = ::writev(
            fd, parts.data(), static_cast<int>(std::min<std::size_t>(parts.size(), IOV_MAX)));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        from += static_cast<std::uint64_t>(written);
    }
    return 0;
}

std::uint64_t TotalBytes(std::span<const std::string_view> pieces) {
    std::uint64_t total = 0;
    for (const std::string_view piece : pieces) {
        total += piece.size();
    }
    return total;
}

// The record lot by lot, each lot's digests noted before its bytes go in, so that a kill in a
// long record still leaves a proof of where it stopped. A note that cannot be written only
// costs that proof.
int WriteRecord(int fd, std::span<const std::string_view> pieces, AppendJournal& journal,
                const JournalEntry& entry) {
    std::uint64_t from = 0;
    for (std::size_t lot = 0; lot < LotCount(entry.record); ++lot) {
        if (lot > 0) {
            journal.Note(entry, lot);
        }
        const std::uint64_t to = LotEnd(entry.record, lot);
        if (const int error = WriteRange(fd, pieces, from, to); error != 0) {
            return error;
        }
        from = to;
    }
    return 0;
}

// EINVAL/EROFS: the target cannot be synced (a device, a file system without syncs); the
// write itself stood.
bool Unsyncable(int error) {
    return error == EINVAL || error == EROFS;
}

// Takes a half-written record back out so a retry appends one whole record.
bool CutBack(int fd, off_t size) {
    return ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

} // namespace

PosixFileSystem::PosixFileSystem(std::string journalPath, Warn warn)
    : journal_(std::move(journalPath)), warn_(std::move(warn)) {
    if (!warn_) {
        warn_ = [](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
        };
    }
}

std::vector<JournalRecovery> PosixFileSystem::RecoverInterruptedAppends() {
    std::vector<JournalRecovery> found = journal_.Recover(true);
    // Opened (made, the first time) now, while nobody waits, so the save writes its entry in
    // place. After a crash's leftover was removed, the save makes the journal anew. A journal
    // that cannot be made leaves the save unprotected, which the save says.
    if (found.empty()) {
        journal_.Open();
    }
    return found;
}

JournalRecovery PosixFileSystem::RecoverInterruptedAppend() {
    const std::vector<JournalRecovery> found = RecoverInterruptedAppends();
    return found.empty() ? JournalRecovery{} : found.front();
}

void PosixFileSystem::WarnOnce(const std::string& line) {
    if (warned_.insert(line).second) {
        warn_(line);
    }
}

bool PosixFileSystem::TakeJournal() {
    if (journal_.Lock() != 0) {
        WarnOnce(journal_.problem() + "; the text is saved without its protection");
        return false;
    }
    // Another run (with a runtime folder of its own) may have crashed since the start.
    for (const JournalRecovery& left : journal_.Recover(false)) {
        WarnOnce(DescribeRecovery(left));
    }
    return true;
}

FileStatus PosixFileSystem::AppendDurably(const std::string& path,
                                          std::span<const std::string_view> pieces) {
    if (path.empty()) {
        return FromErrno(ENOENT);
    }
    if (HoldsNul(path)) {
        return BadName(EINVAL);
    }
    // Non-blocking, so a named pipe at the path cannot hold the open (or the window) forever.
    // Open for reading too: the journal digests the file's last bytes.
    bool created = false;
    int opened = OpenForAppend(path, O_RDWR, created);
    const bool readable = opened >= 0 || errno != EACCES;
    if (!readable) {
        opened = OpenForAppend(path, O_WRONLY, created);
    }
    FileDescriptor file(opened);
    if (file.get() < 0) {
        return OpenFailure(path, errno);
    }
    struct stat before {};
    if (::fstat(file.get(), &before) != 0) {
        return FromErrno(errno);
    }
    const bool regular = S_ISREG(before.st_mode);
    if (!regular && !S_ISCHR(before.st_mode)) {
        return BadName(S_ISDIR(before.st_mode) ? EISDIR : EINVAL);
    }
    bool guarded = false;
    JournalEntry entry;
    if (regular) {
        // Writes to a regular file block as they should (a full pipe of a network disk).
        const int flags = ::fcntl(file.get(), F_GETFL);
        if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
            return FromErrno(errno);
        }
        // A journal that cannot be used never fails the save: the text goes in unprotected.
        if (!readable) {
            WarnOnce("the append to " + QuotedPath(path) +
                     " goes without the journal's protection: the file cannot be read back");
        } else if (TakeJournal()) {
            if (const int error = DescribeAppend(file.get(), Absolute(path), pieces, entry);
                error != 0) {
                WarnOnce("the append to " + QuotedPath(path) +
                         " goes without the journal's protection: its last bytes cannot be "
                         "read: " +
                         std::strerror(error));
            } else if (journal_.Record(entry) != 0) {
                WarnOnce(journal_.problem() + "; the text is saved without its protection");
            } else {
                guarded = true;
            }
            if (!guarded) {
                journal_.Unlock();
            }
        }
    }
    // A character device (/dev/full, /dev/null) keeps O_NONBLOCK: a terminal cannot stall the
    // save, it fails it.
    int error = guarded ? WriteRecord(file.get(), pieces, journal_, entry)
                        : WriteRange(file.get(), pieces, 0, TotalBytes(pieces));
    // The data and the size are all a record needs; the times may wait for the next sync.
    if (error == 0 && ::fdatasync(file.get()) != 0 && !Unsyncable(errno)) {
        error = errno;
    }
    if (error == 0 && regular && before.st_size == 0) {
        // The file may be new: without its folder entry a power cut would lose the record.
        if (const int folderError = SyncFolder(ParentOf(path));
            folderError != 0 && !Unsyncable(folderError)) {
            error = folderError;
        }
    }
    if (error == 0 && guarded && journal_.Clear() != 0 && journal_.Discard() != 0) {
        // Once the entry is gone the record counts as saved; if neither the entry nor the
        // journal can go, the record must not stay either, or the next start would cut a
        // record the user saw saved.
        error = EIO;
    }
    if (error != 0) {
        if (regular && CutBack(file.get(), before.st_size)) {
            if (guarded) {
                journal_.Clear();
            }
            ForgetCreated(path, created);
        }
    }
    if (guarded) {
        journal_.Unlock();
    }
    if (error != 0) {
        return FromErrno(error);
    }
    if (const int closeError = file.Close(); closeError != 0) {
        return FromErrno(closeError);
    }
    return {};
}

FileStatus PosixFileSystem::MakeFolder(const std::string& path) {
    if (HoldsNul(path)) {
        return BadName(EINVAL);
    }
    if (::mkdir(path.c_str(), 0777) != 0) {
        return FromErrno(errno);
    }
    SyncFolder(ParentOf(path));
    return {};
}

FileStatus PosixFileSystem::MoveNoReplace(const std::string& from, const std::string& to) {
    if (HoldsNul(from) || HoldsNul(to)) {
        return BadName(EINVAL);
    }
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        SyncFolder(ParentOf(to));
        SyncFolder(ParentOf(from));
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return FromErrno(errno);
    }
#endif
    // File systems without an atomic no-replace rename: a hard link fails on an existing target.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return FromErrno(errno);
    }
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return FromErrno(error);
    }
    SyncFolder(ParentOf(to));
    SyncFolder(ParentOf(from));
    return {};
}

} // namespace quorvel
