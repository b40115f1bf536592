#include "platform/posix/append_journal.h"

#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_sync.h"
#include "platform/regular_file_bytes.h"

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

constexpr std::string_view Header = "quorvel append journal 1\n";
// A journal is a few lines; anything larger is not one of ours.
constexpr std::size_t MaxJournalBytes = std::size_t{64} * 1024;

// Catches a journal that was cut or changed by anything but Record.
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string Encode(const JournalEntry& entry) {
    std::string text(Header);
    text += "device " + std::to_string(entry.device) + "\n";
    text += "inode " + std::to_string(entry.inode) + "\n";
    text += "size " + std::to_string(entry.size) + "\n";
    // The path goes with its length: it may hold any byte but NUL, line breaks included.
    text += "path " + std::to_string(entry.path.size()) + " " + entry.path + "\n";
    text += "check " + std::to_string(Checksum(text)) + "\n";
    return text;
}

// Reads "<key> <number><end>" from the front of `rest`.
std::optional<std::uint64_t> TakeNumber(std::string_view& rest, std::string_view key, char end) {
    if (rest.substr(0, key.size()) != key || rest.size() <= key.size() || rest[key.size()] != ' ') {
        return std::nullopt;
    }
    rest.remove_prefix(key.size() + 1);
    std::uint64_t value = 0;
    const auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || next == rest.data() || next == rest.data() + rest.size() ||
        *next != end) {
        return std::nullopt;
    }
    rest.remove_prefix(static_cast<std::size_t>(next - rest.data()) + 1);
    return value;
}

std::optional<JournalEntry> Decode(std::string_view text) {
    std::string_view rest = text;
    if (rest.substr(0, Header.size()) != Header) {
        return std::nullopt;
    }
    rest.remove_prefix(Header.size());
    JournalEntry entry;
    const auto device = TakeNumber(rest, "device", '\n');
    const auto inode = TakeNumber(rest, "inode", '\n');
    const auto size = TakeNumber(rest, "size", '\n');
    const auto pathLength = TakeNumber(rest, "path", ' ');
    if (!device || !inode || !size || !pathLength || rest.size() <= *pathLength ||
        rest[*pathLength] != '\n') {
        return std::nullopt;
    }
    entry.device = *device;
    entry.inode = *inode;
    entry.size = *size;
    entry.path = std::string(rest.substr(0, *pathLength));
    rest.remove_prefix(*pathLength + 1);
    const std::size_t checked = text.size() - rest.size();
    const auto check = TakeNumber(rest, "check", '\n');
    if (!check || !rest.empty() || *check != Checksum(text.substr(0, checked)) ||
        entry.path.empty() || entry.path.front() != '/' ||
        entry.path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return entry;
}

// Makes the folder and the missing folders above it, private to the user.
int MakeFolders(const std::string& folder) {
    if (folder.empty() || folder == "/" || folder == ".") {
        return 0;
    }
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        return 0;
    }
    if (errno != ENOENT) {
        return errno;
    }
    if (const int error = MakeFolders(ParentOf(folder)); error != 0) {
        return error;
    }
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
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
    const std::string file = Quoted(recovery.path);
    const std::string why =
        recovery.error != 0 ? std::string(": ") + std::strerror(recovery.error) : std::string();
    switch (recovery.outcome) {
    case RecoveryOutcome::NoJournal:
        return "no interrupted append";
    case RecoveryOutcome::NothingToUndo:
        return "an interrupted append to " + file + " left nothing to undo";
    case RecoveryOutcome::RolledBack:
        return "an interrupted append to " + file +
               " was undone: " + std::to_string(recovery.removedSize) +
               " bytes of a torn record removed, " + std::to_string(recovery.keptSize) +
               " bytes kept";
    case RecoveryOutcome::FileGone:
        return "an interrupted append to " + file + " could not be undone, the file is gone" + why;
    case RecoveryOutcome::FileReplaced:
        return "an interrupted append to " + file +
               " was not undone: another file stands there now";
    case RecoveryOutcome::JournalDamaged:
        return "the append journal " + file + " was damaged and is removed; nothing undone" + why;
    case RecoveryOutcome::Failed:
        return "an interrupted append to " + file + " could not be undone" + why;
    }
    return "unknown recovery outcome";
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

int AppendJournal::Record(const JournalEntry& entry) {
    const std::string folder = ParentOf(path_);
    if (const int error = MakeFolders(folder); error != 0) {
        return error;
    }
    const std::string temporary = path_ + ".new";
    {
        FileDescriptor file(::open(
            temporary.c_str(),
            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
        if (file.get() < 0) {
            return errno;
        }
        if (const int error = WriteAll(file.get(), Encode(entry)); error != 0) {
            return error;
        }
        if (::fsync(file.get()) != 0) {
            return errno;
        }
        if (const int error = file.Close(); error != 0) {
            return error;
        }
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return error;
    }
    return SyncFolder(folder);
}

int AppendJournal::Clear() {
    if (::unlink(path_.c_str()) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    return SyncFolder(ParentOf(path_));
}

JournalRecovery AppendJournal::Recover() {
    JournalRecovery recovery;
    const FileBytes journal = ReadRegularFileBytes(path_, MaxJournalBytes);
    if (journal.refusal == ReadRefusal::Missing) {
        return recovery;
    }
    const std::optional<JournalEntry> entry = journal.Ok() ? Decode(journal.bytes) : std::nullopt;
    if (!entry) {
        recovery.outcome = RecoveryOutcome::JournalDamaged;
        recovery.path = path_;
        recovery.error = journal.error;
    } else {
        recovery.path = entry->path;
        // No O_CREAT: a file that is gone stays gone. O_NONBLOCK: what stands there now may be
        // a pipe.
        FileDescriptor file(
            ::open(entry->path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat now {};
        if (file.get() < 0) {
            recovery.outcome = RecoveryOutcome::FileGone;
            recovery.error = errno;
        } else if (::fstat(file.get(), &now) != 0 || !S_ISREG(now.st_mode) ||
                   static_cast<std::uint64_t>(now.st_dev) != entry->device ||
                   static_cast<std::uint64_t>(now.st_ino) != entry->inode) {
            recovery.outcome = RecoveryOutcome::FileReplaced;
        } else if (static_cast<std::uint64_t>(now.st_size) <= entry->size) {
            recovery.outcome = RecoveryOutcome::NothingToUndo;
        } else if (::ftruncate(file.get(), static_cast<off_t>(entry->size)) != 0 ||
                   ::fsync(file.get()) != 0) {
            recovery.outcome = RecoveryOutcome::Failed;
            recovery.error = errno;
            return recovery; // the journal stays, so a later start can try again
        } else {
            recovery.outcome = RecoveryOutcome::RolledBack;
            recovery.keptSize = entry->size;
            recovery.removedSize = static_cast<std::uint64_t>(now.st_size) - entry->size;
        }
    }
    if (const int error = Clear(); error != 0) {
        recovery.outcome = RecoveryOutcome::Failed;
        recovery.error = error;
    }
    return recovery;
}

} // namespace quorvel
