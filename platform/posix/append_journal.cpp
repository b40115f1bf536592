#include "platform/posix/append_journal.h"

#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_sync.h"
#include "platform/regular_file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorvel {
namespace {

// The earlier form: a file of its own for each append, removed once the append was on disk.
constexpr std::string_view HeaderOneFilePerAppend = "quorvel append journal 1\n";
// The form written now: one kept file, its front overwritten by each entry and each clear.
constexpr std::string_view Header = "quorvel append journal 2\n";
static_assert(Header.size() == HeaderOneFilePerAppend.size());
constexpr std::string_view ClearLine = "clear\n";
// A journal is a few lines; anything larger is not one of ours.
constexpr std::size_t MaxJournalBytes = std::size_t{64} * 1024;
// The journal's size when made: room for an entry with a path of up to 4 KB less its few lines,
// so that writing one does not grow the file and its data sync has no size to write.
constexpr std::size_t MadeBytes = 4096;
// "check " and twenty digits: of one length, so the entry can end exactly at the journal's end.
constexpr std::size_t CheckLineBytes = 27;

// The entry fills the whole journal (`fill` bytes, or more for a long path), its check line
// last: the sum covers every byte before it, so an entry that a crash tore anywhere, or a
// journal cut short, reads as damaged.
std::string Encode(const JournalEntry& entry, std::size_t fill) {
    std::string text(Header);
    text += "device " + std::to_string(entry.device) + "\n";
    text += "inode " + std::to_string(entry.inode) + "\n";
    text += "size " + std::to_string(entry.size) + "\n";
    // The path goes with its length: it may hold any byte but NUL, line breaks included.
    text += "path " + std::to_string(entry.path.size()) + " " + entry.path + "\n";
    text.resize(std::max(text.size(), fill - std::min(fill, CheckLineBytes)), '\0');
    char check[CheckLineBytes + 1];
    std::snprintf(check, sizeof check, "check %020llu\n",
                  static_cast<unsigned long long>(JournalChecksum(text)));
    return text + check;
}

enum class Content { Clear, Entry, Damaged };

struct Decoded {
    Content content = Content::Damaged;
    JournalEntry entry;
};

// What the journal's bytes say. A clear writes only its line at the front: whatever follows it
// is the entry it cleared.
Decoded Decode(std::string_view text) {
    std::string_view rest = text;
    const bool kept = rest.substr(0, Header.size()) == Header;
    if (!kept && rest.substr(0, HeaderOneFilePerAppend.size()) != HeaderOneFilePerAppend) {
        return {};
    }
    rest.remove_prefix(Header.size()); // both headers are as long
    if (kept && rest.substr(0, ClearLine.size()) == ClearLine) {
        return {Content::Clear, {}};
    }
    JournalEntry entry;
    const auto device = TakeJournalNumber(rest, "device", '\n');
    const auto inode = TakeJournalNumber(rest, "inode", '\n');
    const auto size = TakeJournalNumber(rest, "size", '\n');
    const auto pathLength = TakeJournalNumber(rest, "path", ' ');
    if (!device || !inode || !size || !pathLength || rest.size() <= *pathLength ||
        rest[*pathLength] != '\n') {
        return {};
    }
    entry.device = *device;
    entry.inode = *inode;
    entry.size = *size;
    entry.path = std::string(rest.substr(0, *pathLength));
    rest.remove_prefix(*pathLength + 1);
    if (kept) {
        rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of('\0')));
    }
    const std::size_t checked = text.size() - rest.size();
    const auto check = TakeJournalNumber(rest, "check", '\n');
    if (!check || !rest.empty() || *check != JournalChecksum(text.substr(0, checked)) ||
        entry.path.empty() || entry.path.front() != '/' ||
        entry.path.find('\0') != std::string::npos) {
        return {};
    }
    return {Content::Entry, std::move(entry)};
}

// The front of an empty journal.
std::string ClearBytes(std::size_t fill) {
    std::string bytes = std::string(Header) + std::string(ClearLine);
    bytes.resize(std::max(bytes.size(), fill), '\0');
    return bytes;
}

// Writes all the bytes at the front of the file and syncs its data. A crash inside may leave
// any mix of the old and the new bytes there; the checksum tells such a mix from an entry.
int WriteFront(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// Makes the folder and the missing folders above it, private to the user.
int MakeFolders(const std::string& folder) {
    if (folder.empty() || folder == "/" || folder == ".") {
        return 0;
    }
    // A folder made is synced into its parent: the journal must outlive a power cut too.
    if (::mkdir(folder.c_str(), 0700) == 0) {
        return SyncFolder(ParentOf(folder));
    }
    if (errno == EEXIST) {
        return 0;
    }
    if (errno != ENOENT) {
        return errno;
    }
    if (const int error = MakeFolders(ParentOf(folder)); error != 0) {
        return error;
    }
    if (::mkdir(folder.c_str(), 0700) == 0) {
        return SyncFolder(ParentOf(folder));
    }
    return errno == EEXIST ? 0 : errno;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    return "/tmp";
}

// The path as the log shows it: quoted, control bytes escaped so they cannot drive a terminal.
std::string Quoted(const std::string& path) {
    std::string text = "\"";
    for (const char byte : path) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F || byte == '"' || byte == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            text += escaped;
        } else {
            text += byte;
        }
    }
    return text + "\"";
}

} // namespace

std::string DescribeRecovery(const JournalRecovery& recovery) {
    return DescribeRecoveryWords(
        {recovery.outcome, Quoted(recovery.path), recovery.keptSize, recovery.removedSize,
         recovery.error != 0 ? std::string(": ") + std::strerror(recovery.error) : std::string(),
         "removed"});
}

std::string DefaultAppendJournalPath() {
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
        state = xdg;
    } else {
        state = HomeFolder() + "/.local/state";
    }
    return state + "/Quorvel/append.journal";
}

AppendJournal::AppendJournal(std::string path) : path_(std::move(path)) {}

// Where a crash can stop an append, and what the next start finds (the file is F, the journal J):
//  1. before or while J's entry is written: J is clear, the whole entry, or a mix that fails its
//     checksum; the append has not begun, F is as before, and nothing is undone.
//  2. after the entry's sync, before or in the middle of the append: J names F and its size;
//     F is cut back to it.
//  3. after the append's sync, before or while J is cleared: the entry stands (or a mix that
//     fails its checksum, when the clear was torn); F loses the record, or keeps it whole. The
//     save had not been reported, so neither is a record the user saw saved.
//  4. after the clear's sync: J is clear and F keeps the record, which is then reported saved.
// Damaged or clear, J touches nothing, so a crash never tears a record nor undoes a saved one.
int AppendJournal::Open() {
    if (file_) {
        return 0;
    }
    const std::string folder = ParentOf(path_);
    if (const int error = MakeFolders(folder); error != 0) {
        return error;
    }
    constexpr int Flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path_.c_str(), Flags);
    if (fd < 0 && errno == ENOENT) {
        // Made whole beside it and renamed in, so the journal is never seen half made.
        const std::string temporary = path_ + ".new";
        {
            FileDescriptor made(::open(temporary.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW |
                                           O_NONBLOCK | O_NOCTTY,
                                       0600));
            if (made.get() < 0) {
                return errno;
            }
            if (const int error = WriteAll(made.get(), ClearBytes(MadeBytes)); error != 0) {
                return error;
            }
            if (::fsync(made.get()) != 0) {
                return errno;
            }
            if (const int error = made.Close(); error != 0) {
                return error;
            }
        }
        if (::rename(temporary.c_str(), path_.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            return error;
        }
        if (const int error = SyncFolder(folder); error != 0) {
            return error;
        }
        fd = ::open(path_.c_str(), Flags);
    }
    if (fd < 0) {
        return errno;
    }
    file_.emplace(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        file_.reset();
        return error;
    }
    if (!S_ISREG(info.st_mode)) {
        file_.reset();
        return EINVAL;
    }
    size_ = static_cast<std::size_t>(info.st_size);
    return 0;
}

int AppendJournal::Record(const JournalEntry& entry) {
    if (const int error = Open(); error != 0) {
        return error;
    }
    const std::string bytes = Encode(entry, std::max(size_, MadeBytes));
    // From the first byte on, the journal may hold the entry: it stands until a clear succeeds.
    entryStands_ = true;
    size_ = std::max(size_, bytes.size());
    return WriteFront(file_->get(), bytes);
}

int AppendJournal::Clear() {
    if (const int error = Open(); error != 0) {
        return error;
    }
    if (const int error = WriteFront(file_->get(), ClearBytes(0)); error != 0) {
        return error;
    }
    entryStands_ = false;
    return 0;
}

// Once a leftover entry was dealt with, the journal goes; the next Open makes it anew.
int AppendJournal::Remove() {
    file_.reset();
    size_ = 0;
    if (::unlink(path_.c_str()) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    entryStands_ = false;
    return SyncFolder(ParentOf(path_));
}

JournalRecovery AppendJournal::Recover() {
    JournalRecovery recovery;
    const FileBytes journal = ReadRegularFileBytes(path_, MaxJournalBytes);
    known_ = true;
    if (journal.refusal == ReadRefusal::Missing) {
        entryStands_ = false;
        return recovery;
    }
    const Decoded decoded = journal.Ok() ? Decode(journal.bytes) : Decoded{};
    if (decoded.content == Content::Clear) {
        entryStands_ = false;
        return recovery;
    }
    entryStands_ = true;
    if (decoded.content == Content::Damaged) {
        // Torn while it was written or cleared: either way no append was left half done.
        recovery.outcome = RecoveryOutcome::JournalDamaged;
        recovery.path = path_;
        recovery.error = journal.error;
    } else {
        const JournalEntry& entry = decoded.entry;
        recovery.path = entry.path;
        // No O_CREAT: a file that is gone stays gone. O_NONBLOCK: what stands there now may be
        // a pipe.
        FileDescriptor file(
            ::open(entry.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat now {};
        if (file.get() < 0) {
            recovery.outcome = RecoveryOutcome::FileGone;
            recovery.error = errno;
        } else if (::fstat(file.get(), &now) != 0 || !S_ISREG(now.st_mode) ||
                   static_cast<std::uint64_t>(now.st_dev) != entry.device ||
                   static_cast<std::uint64_t>(now.st_ino) != entry.inode) {
            recovery.outcome = RecoveryOutcome::FileReplaced;
        } else if (static_cast<std::uint64_t>(now.st_size) <= entry.size) {
            recovery.outcome = RecoveryOutcome::NothingToUndo;
        } else if (::ftruncate(file.get(), static_cast<off_t>(entry.size)) != 0 ||
                   ::fsync(file.get()) != 0) {
            recovery.outcome = RecoveryOutcome::Failed;
            recovery.error = errno;
            return recovery; // the entry stays, so a later start can try again
        } else {
            recovery.outcome = RecoveryOutcome::RolledBack;
            recovery.keptSize = entry.size;
            recovery.removedSize = static_cast<std::uint64_t>(now.st_size) - entry.size;
        }
    }
    if (const int error = Remove(); error != 0) {
        recovery.outcome = RecoveryOutcome::Failed;
        recovery.error = error;
    }
    return recovery;
}

std::optional<JournalEntry> StandingJournalEntry(const std::string& path) {
    const FileBytes journal = ReadRegularFileBytes(path, MaxJournalBytes);
    if (!journal.Ok()) {
        return std::nullopt;
    }
    Decoded decoded = Decode(journal.bytes);
    if (decoded.content != Content::Entry) {
        return std::nullopt;
    }
    return std::move(decoded.entry);
}

} // namespace quorvel
