#include "platform/posix/posix_file_system.h"

#include "platform/posix/failure_number.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_sync.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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
// open made it, so a failed append does not leave an empty file behind.
int OpenForAppend(const std::string& path, bool& created) {
    constexpr int Flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const int fd = ::open(path.c_str(), Flags);
    if (fd >= 0 || errno != ENOENT) {
        return fd;
    }
    const int made = ::open(path.c_str(), Flags | O_CREAT | O_EXCL, 0666);
    if (made >= 0) {
        created = true;
        return made;
    }
    // EEXIST: a link to a file that is not there yet, or a file made meanwhile.
    return errno == EEXIST ? ::open(path.c_str(), Flags | O_CREAT, 0666) : made;
}

void ForgetCreated(const std::string& path, bool created) {
    if (created) {
        ::unlink(path.c_str());
    }
}

int WritePieces(int fd, std::span<const std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        if (const int error = WriteAll(fd, piece); error != 0) {
            return error;
        }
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

PosixFileSystem::PosixFileSystem(std::string journalPath) : journal_(std::move(journalPath)) {}

JournalRecovery PosixFileSystem::RecoverInterruptedAppend() {
    JournalRecovery recovery = journal_.Recover();
    // Opened (made, the first time) now, while nobody waits, so the save writes its entry in
    // place. After a crash's leftover was removed, the save makes the journal anew. A journal
    // that cannot be made fails the save, which says why.
    if (recovery.outcome == RecoveryOutcome::NoJournal) {
        journal_.Open();
    }
    return recovery;
}

FileStatus PosixFileSystem::AppendDurably(const std::string& path,
                                          std::span<const std::string_view> pieces) {
    if (path.empty()) {
        return FromErrno(ENOENT);
    }
    if (HoldsNul(path)) {
        return BadName(EINVAL);
    }
    // A journal left by an append that could not be finished is undone first: a new entry
    // would overwrite it, and its torn record would stay for good.
    if (journal_.MayHoldEntry()) {
        if (const JournalRecovery left = journal_.Recover();
            left.outcome == RecoveryOutcome::Failed) {
            return {SaveFailure::Other, left.error};
        }
    }
    // Non-blocking, so a named pipe at the path cannot hold the open (or the window) forever.
    bool created = false;
    FileDescriptor file(OpenForAppend(path, created));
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
    if (regular) {
        // Writes to a regular file block as they should (a full pipe of a network disk).
        const int flags = ::fcntl(file.get(), F_GETFL);
        if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
            return FromErrno(errno);
        }
        const JournalEntry entry{Absolute(path), static_cast<std::uint64_t>(before.st_dev),
                                 static_cast<std::uint64_t>(before.st_ino),
                                 static_cast<std::uint64_t>(before.st_size)};
        if (const int error = journal_.Record(entry); error != 0) {
            ForgetCreated(path, created);
            return {SaveFailure::Other, error};
        }
    }
    // A character device (/dev/full, /dev/null) keeps O_NONBLOCK: a terminal cannot stall the
    // save, it fails it.
    int error = WritePieces(file.get(), pieces);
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
    if (error == 0 && regular) {
        // Once the journal is gone the record counts as saved; if it cannot go, the record
        // must not stay either, or the next start would cut a record the user saw saved.
        error = journal_.Clear();
    }
    if (error != 0) {
        if (regular && CutBack(file.get(), before.st_size)) {
            journal_.Clear();
            ForgetCreated(path, created);
        }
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
