#include "platform/posix/append_journal.h"

#include "platform/append_rollback_plan.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_sync.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace quorvel {
namespace {

// The earlier forms: a file of its own for each append, removed once the append was on disk;
// then one kept file of one entry. Both are still read.
constexpr std::string_view HeaderOneFilePerAppend = "quorvel append journal 1\n";
constexpr std::string_view HeaderOneEntry = "quorvel append journal 2\n";
// The form written now: slots, each overwritten by its entry and its clear.
constexpr std::string_view Header = "quorvel append journal 3\n";
constexpr std::string_view NoteHeader = "quorvel append note 3\n";
static_assert(Header.size() == HeaderOneFilePerAppend.size());
static_assert(Header.size() == HeaderOneEntry.size());
constexpr std::string_view ClearLine = "clear\n";
// A slot: the entry (synced), then the progress notes of its long record (not synced).
constexpr std::size_t EntryBytes = 8192;
constexpr std::size_t NoteBytes = 4096;
constexpr std::size_t SlotBytes = EntryBytes + NoteBytes;
constexpr std::size_t JournalBytes = SlotBytes * AppendJournal::SlotCount;
// A journal of the earlier forms is a few lines; anything larger than ours is not a journal.
constexpr std::size_t MaxJournalBytes = std::size_t{1} << 20;
// "check " and twenty digits: of one length, so the entry can end exactly at its slot's end.
constexpr std::size_t CheckLineBytes = 27;
// How long a save or a start waits for another run's append before it goes on without.
constexpr auto LockPatience = std::chrono::milliseconds(250);
constexpr auto LockRetry = std::chrono::milliseconds(10);

std::string CheckLine(std::string_view text) {
    char check[CheckLineBytes + 1];
    std::snprintf(check, sizeof check, "check %020llu\n",
                  static_cast<unsigned long long>(JournalChecksum(text)));
    return check;
}

// The text padded with NULs to `fill` bytes, its check line last: the sum covers every byte
// before it, so an entry that a crash tore anywhere reads as damaged. Empty: it does not fit.
std::string Sealed(std::string text, std::size_t fill) {
    if (text.size() + CheckLineBytes > fill) {
        return {};
    }
    text.resize(fill - CheckLineBytes, '\0');
    return text + CheckLine(text);
}

std::string Encode(const JournalEntry& entry) {
    std::string text(Header);
    text += "entry " + std::to_string(entry.id) + "\n";
    text += "device " + std::to_string(entry.device) + "\n";
    text += "inode " + std::to_string(entry.inode) + "\n";
    text += "size " + std::to_string(entry.size) + "\n";
    text += "birth " + std::to_string(entry.birth) + "\n";
    text += "before " + std::to_string(entry.beforeLength) + " " +
            std::to_string(entry.beforeDigest) + "\n";
    text += EncodeProof(entry.record);
    // The path goes with its length: it may hold any byte but NUL, line breaks included.
    text += "path " + std::to_string(entry.path.size()) + " " + entry.path + "\n";
    return Sealed(std::move(text), EntryBytes);
}

std::string ClearSlot() {
    std::string bytes = std::string(Header) + std::string(ClearLine);
    bytes.resize(EntryBytes, '\0');
    return bytes;
}

std::string ClearJournal() {
    std::string bytes;
    for (std::size_t slot = 0; slot < AppendJournal::SlotCount; ++slot) {
        bytes += ClearSlot();
        bytes.resize(bytes.size() + NoteBytes, '\0');
    }
    return bytes;
}

enum class Content { Clear, Entry, Damaged };

struct Decoded {
    Content content = Content::Damaged;
    JournalEntry entry;
};

bool TakePath(std::string_view& rest, std::string& path) {
    const auto length = TakeJournalNumber(rest, "path", ' ');
    if (!length || rest.size() <= *length || rest[*length] != '\n') {
        return false;
    }
    path = std::string(rest.substr(0, *length));
    rest.remove_prefix(*length + 1);
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos;
}

// One slot's entry. A clear writes only its line at the front: whatever follows it is the
// entry it cleared.
Decoded DecodeSlot(std::string_view text) {
    std::string_view rest = text;
    if (rest.substr(0, Header.size()) != Header) {
        return {};
    }
    rest.remove_prefix(Header.size());
    if (rest.substr(0, ClearLine.size()) == ClearLine) {
        return {Content::Clear, {}};
    }
    JournalEntry entry;
    const auto id = TakeJournalNumber(rest, "entry", '\n');
    const auto device = TakeJournalNumber(rest, "device", '\n');
    const auto inode = TakeJournalNumber(rest, "inode", '\n');
    const auto size = TakeJournalNumber(rest, "size", '\n');
    const auto birth = TakeJournalNumber(rest, "birth", '\n');
    const auto beforeLength = TakeJournalNumber(rest, "before", ' ');
    const auto beforeDigest = beforeLength ? TakeBareJournalNumber(rest) : std::nullopt;
    if (!id || !device || !inode || !size || !birth || !beforeDigest ||
        !TakeProof(rest, entry.record) || !TakePath(rest, entry.path)) {
        return {};
    }
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of('\0')));
    if (!EndsWithJournalCheck(text, rest)) {
        return {};
    }
    entry.id = *id;
    entry.device = *device;
    entry.inode = *inode;
    entry.size = *size;
    entry.birth = *birth;
    entry.beforeLength = *beforeLength;
    entry.beforeDigest = *beforeDigest;
    return {Content::Entry, std::move(entry)};
}

// A journal of an earlier form: one entry or none, without a proof of its record.
Decoded DecodeEarlierForm(std::string_view text) {
    std::string_view rest = text;
    const bool kept = rest.substr(0, HeaderOneEntry.size()) == HeaderOneEntry;
    if (!kept && rest.substr(0, HeaderOneFilePerAppend.size()) != HeaderOneFilePerAppend) {
        return {};
    }
    rest.remove_prefix(Header.size()); // every header is as long
    if (kept && rest.substr(0, ClearLine.size()) == ClearLine) {
        return {Content::Clear, {}};
    }
    JournalEntry entry;
    entry.earlierForm = true;
    const auto device = TakeJournalNumber(rest, "device", '\n');
    const auto inode = TakeJournalNumber(rest, "inode", '\n');
    const auto size = TakeJournalNumber(rest, "size", '\n');
    if (!device || !inode || !size || !TakePath(rest, entry.path)) {
        return {};
    }
    if (kept) {
        rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of('\0')));
    }
    if (!EndsWithJournalCheck(text, rest)) {
        return {};
    }
    entry.device = *device;
    entry.inode = *inode;
    entry.size = *size;
    return {Content::Entry, std::move(entry)};
}

// The marks a progress note of the entry holds; none when the note is another entry's, torn
// or never written.
std::vector<TearMark> DecodeNote(std::string_view text, std::uint64_t id) {
    std::string_view rest = text;
    std::vector<TearMark> marks;
    if (rest.substr(0, NoteHeader.size()) != NoteHeader) {
        return {};
    }
    rest.remove_prefix(NoteHeader.size());
    const auto noteId = TakeJournalNumber(rest, "entry", '\n');
    if (!noteId || *noteId != id || !TakeMarks(rest, marks)) {
        return {};
    }
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of('\0')));
    return EndsWithJournalCheck(text, rest) ? marks : std::vector<TearMark>{};
}

// Writes all the bytes at `offset`; with `sync`, syncs the file's data. A crash inside may
// leave any mix of the old and the new bytes there; the checksum tells such a mix from an
// entry.
int WriteAt(int fd, std::string_view bytes, std::size_t offset, bool sync) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                         static_cast<off_t>(offset + done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return !sync || ::fdatasync(fd) == 0 ? 0 : errno;
}

// Reads `length` bytes at `offset`; fewer when the file ends first. Returns 0 or the error.
int ReadAt(int fd, std::uint64_t offset, std::uint64_t length, std::string& bytes) {
    bytes.resize(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return 0;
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

} // namespace

std::string QuotedPath(const std::string& path) {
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

namespace {

std::string OsWords(int error) {
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

// What stands at the journal's path, when it cannot be the journal.
std::string_view KindOf(mode_t mode) {
    if (S_ISLNK(mode)) {
        return "a symbolic link, which the journal never follows";
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

std::uint64_t NewEntryId() {
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())
                                                               << 32U);
    return random();
}

std::uint64_t BirthOf(int fd) {
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &info) != 0 ||
        (info.stx_mask & STATX_BTIME) == 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.stx_btime.tv_sec) * 1000000000ULL +
           info.stx_btime.tv_nsec;
}

// The digest of the last bytes before `size`; nullopt when they cannot be read.
std::optional<std::uint64_t> BeforeDigest(int fd, std::uint64_t size, std::uint64_t length) {
    std::string bytes;
    if (ReadAt(fd, size - length, length, bytes) != 0 || bytes.size() != length) {
        return std::nullopt;
    }
    return JournalChecksum(bytes);
}

bool Exists(const std::string& path, struct stat& info) {
    return ::stat(path.c_str(), &info) == 0;
}

// What an entry's judgement found, and whether the entry may go.
struct Judgement {
    JournalRecovery recovery;
    bool settled = true; // false: the entry stays for a later start
};

Judgement Kept(JournalRecovery recovery) {
    return {std::move(recovery), false};
}

Judgement JudgeEntry(const JournalEntry& entry, std::span<const TearMark> noted) {
    JournalRecovery recovery;
    recovery.path = entry.path;
    // No O_CREAT: a file that is gone stays gone. O_NONBLOCK: what stands there now may be a
    // pipe.
    FileDescriptor file(::open(entry.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        recovery.error = errno;
        struct stat there {};
        if (Exists(entry.path, there)) {
            if (!S_ISREG(there.st_mode)) {
                recovery.outcome = RecoveryOutcome::FileReplaced;
                return {recovery};
            }
            recovery.outcome = RecoveryOutcome::Unreachable;
            return Kept(recovery);
        }
        // Gone for sure only when its folder is there, on the file's own disk; a folder that
        // is missing or on another disk is a disk not mounted (yet).
        struct stat folder {};
        if ((recovery.error == ENOENT || recovery.error == ENOTDIR) &&
            Exists(ParentOf(entry.path), folder) &&
            static_cast<std::uint64_t>(folder.st_dev) == entry.device) {
            recovery.outcome = RecoveryOutcome::FileGone;
            return {recovery};
        }
        recovery.outcome = RecoveryOutcome::Unreachable;
        return Kept(recovery);
    }
    struct stat now {};
    if (::fstat(file.get(), &now) != 0) {
        recovery.error = errno;
        recovery.outcome = RecoveryOutcome::Unreachable;
        return Kept(recovery);
    }
    const bool sameInode = static_cast<std::uint64_t>(now.st_ino) == entry.inode;
    const bool sameDevice = static_cast<std::uint64_t>(now.st_dev) == entry.device;
    const std::uint64_t birth = BirthOf(file.get());
    const bool birthKnown = birth != 0 && entry.birth != 0;
    // A disk mounted again may get another device number: its file is still the same when
    // its inode and its birth are.
    const bool same = sameInode && (birthKnown ? birth == entry.birth : sameDevice);
    if (!S_ISREG(now.st_mode) || !same) {
        recovery.outcome = RecoveryOutcome::FileReplaced;
        return {recovery};
    }
    const RollBackPlan plan = PlanRollBack(
        {entry.size, entry.earlierForm, entry.beforeLength, entry.beforeDigest, &entry.record},
        static_cast<std::uint64_t>(now.st_size),
        [&file](std::uint64_t offset, std::uint64_t length, std::string& bytes) {
            return static_cast<std::uint64_t>(ReadAt(file.get(), offset, length, bytes));
        },
        [noted] { return std::vector<TearMark>(noted.begin(), noted.end()); });
    switch (plan.step) {
    case RollBackStep::NothingToUndo:
        recovery.outcome = RecoveryOutcome::NothingToUndo;
        return {recovery};
    case RollBackStep::LeftAlone:
        recovery.outcome = RecoveryOutcome::LeftAlone;
        recovery.detail = plan.detail;
        return {recovery};
    case RollBackStep::BeforeUnreadable:
    case RollBackStep::TailUnreadable:
        recovery.outcome = RecoveryOutcome::Failed;
        recovery.error = plan.error != 0 || plan.step == RollBackStep::TailUnreadable
                             ? static_cast<int>(plan.error)
                             : errno;
        return Kept(recovery);
    case RollBackStep::CutBack:
        break;
    }
    const std::uint64_t past = plan.past;
    if (::ftruncate(file.get(), static_cast<off_t>(entry.size)) != 0 || ::fsync(file.get()) != 0) {
        recovery.outcome = RecoveryOutcome::Failed;
        recovery.error = errno;
        return Kept(recovery); // the entry stays, so a later start can try again
    }
    recovery.outcome = RecoveryOutcome::RolledBack;
    recovery.keptSize = entry.size;
    recovery.removedSize = past;
    return {recovery};
}

} // namespace

int DescribeAppend(int fd, const std::string& path, std::span<const std::string_view> record,
                   JournalEntry& entry) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return errno;
    }
    entry.path = path;
    entry.device = static_cast<std::uint64_t>(info.st_dev);
    entry.inode = static_cast<std::uint64_t>(info.st_ino);
    entry.size = static_cast<std::uint64_t>(info.st_size);
    entry.birth = BirthOf(fd);
    entry.beforeLength = std::min(entry.size, BeforeBytes);
    const std::optional<std::uint64_t> before = BeforeDigest(fd, entry.size, entry.beforeLength);
    if (!before) {
        return errno != 0 ? errno : EIO;
    }
    entry.beforeDigest = *before;
    entry.record = ProveRecord(record, entry.size);
    entry.id = NewEntryId();
    return 0;
}

JournalEntry DescribeAppendAt(const std::string& path, std::span<const std::string_view> record) {
    JournalEntry entry;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() >= 0) {
        DescribeAppend(file.get(), path, record, entry);
    }
    return entry;
}

std::string DescribeRecovery(const JournalRecovery& recovery) {
    return DescribeRecoveryWords({recovery.outcome, QuotedPath(recovery.path), recovery.keptSize,
                                  recovery.removedSize, OsWords(recovery.error), "removed",
                                  recovery.detail});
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

int AppendJournal::Discard() {
    return Remove();
}

int AppendJournal::Fail(int error, std::string words) {
    problem_ = "the append journal " + QuotedPath(path_) + " cannot be used: " + std::move(words);
    return error;
}

// Where a crash can stop an append, and what the next start finds (the file is F, the entry's
// slot S):
//  1. before or while S's entry is written: S is clear, the whole entry, or a mix that fails
//     its checksum; the append has not begun, F is as before, and nothing is undone.
//  2. after the entry's sync, before or in the middle of the append: S names F, its size and
//     its record; F is cut back only when the bytes past the size are provably the record.
//  3. after the append's sync, before or while S is cleared: the entry stands (or a mix that
//     fails its checksum, when the clear was torn); F loses the record, or keeps it whole. The
//     save had not been reported, so neither is a record the user saw saved.
//  4. after the clear's sync: S is clear and F keeps the record, which is then reported saved.
// Damaged or clear, S touches nothing, so a crash never tears a record nor undoes a saved one.
int AppendJournal::Open() {
    if (file_) {
        return 0;
    }
    problem_.clear();
    const std::string folder = ParentOf(path_);
    if (const int error = MakeFolders(folder); error != 0) {
        return Fail(error, "its folder " + QuotedPath(folder) + " cannot be made" + OsWords(error));
    }
    const int error = OpenExisting();
    return error == ENOENT ? Make() : error;
}

int AppendJournal::OpenExisting() {
    constexpr int Flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    FileDescriptor fd(::open(path_.c_str(), Flags));
    if (fd.get() < 0) {
        const int error = errno;
        struct stat there {};
        if (error == ENOENT) {
            return error;
        }
        if (::lstat(path_.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
            return Fail(error, "it is " + std::string(KindOf(there.st_mode)));
        }
        return Fail(error, "it cannot be opened" + OsWords(error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return Fail(errno, "it cannot be read" + OsWords(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return Fail(EINVAL, "it is " + std::string(KindOf(info.st_mode)));
    }
    file_.emplace(fd.Release());
    return 0;
}

// Made whole beside it and put in place without replacing anything, so the journal is never
// seen half made and a run that made it at the same moment keeps its own.
int AppendJournal::Make() {
    const std::string temporary = path_ + ".new";
    const auto made = [&] {
        return ::open(temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                      0600);
    };
    int fd = made();
    if (fd < 0 && errno == EEXIST) {
        // Left by a crash while the journal was made, or something else: a pipe or a link
        // there must not hold the save, and the link's target is never touched.
        ::unlink(temporary.c_str());
        fd = made();
    }
    if (fd < 0) {
        const int error = errno;
        return Fail(error, "it cannot be made at " + QuotedPath(temporary) + OsWords(error));
    }
    {
        FileDescriptor file(fd);
        int error = WriteAll(file.get(), ClearJournal());
        if (error == 0 && ::fsync(file.get()) != 0) {
            error = errno;
        }
        if (error == 0) {
            error = file.Close();
        }
        if (error != 0) {
            ::unlink(temporary.c_str());
            return Fail(error, "it cannot be written" + OsWords(error));
        }
    }
    int error = 0;
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
        error = errno;
    }
    if (error == EINVAL || error == ENOSYS)
#endif
    {
        error = ::link(temporary.c_str(), path_.c_str()) == 0 ? 0 : errno;
        ::unlink(temporary.c_str());
    }
    if (error != 0 && error != EEXIST) {
        ::unlink(temporary.c_str());
        return Fail(error, "it cannot be put in place" + OsWords(error));
    }
    if (error == EEXIST) {
        ::unlink(temporary.c_str()); // another run made it first: use theirs
    } else if (const int syncError = SyncFolder(ParentOf(path_)); syncError != 0) {
        return Fail(syncError, "its folder cannot be synced" + OsWords(syncError));
    }
    return OpenExisting();
}

int AppendJournal::Lock() {
    if (locks_ > 0) {
        ++locks_;
        return 0;
    }
    const auto giveUp = std::chrono::steady_clock::now() + LockPatience;
    for (;;) {
        if (const int error = Open(); error != 0) {
            return error;
        }
        if (::flock(file_->get(), LOCK_EX | LOCK_NB) == 0) {
            // The lock is on what this run opened: when another run removed the journal since,
            // it must be taken on the one that stands there now.
            struct stat held {};
            struct stat there {};
            if (::fstat(file_->get(), &held) == 0 && ::lstat(path_.c_str(), &there) == 0 &&
                held.st_dev == there.st_dev && held.st_ino == there.st_ino) {
                locks_ = 1;
                return 0;
            }
            file_.reset();
            if (std::chrono::steady_clock::now() >= giveUp) {
                return Fail(EWOULDBLOCK, "it keeps being replaced by another run");
            }
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return Fail(errno, "it cannot be locked" + OsWords(errno));
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            return Fail(EWOULDBLOCK, "another run holds it");
        }
        std::this_thread::sleep_for(LockRetry);
    }
}

void AppendJournal::Unlock() {
    if (locks_ > 0 && --locks_ == 0 && file_) {
        ::flock(file_->get(), LOCK_UN);
    }
}

int AppendJournal::WriteSlot(std::size_t slot, std::string_view bytes) {
    return WriteAt(file_->get(), bytes, slot * SlotBytes, true);
}

int AppendJournal::Record(const JournalEntry& entry) {
    if (const int error = Open(); error != 0) {
        return error;
    }
    const std::string bytes = Encode(entry);
    if (bytes.empty()) {
        return Fail(ENAMETOOLONG,
                    "the path " + QuotedPath(entry.path) + " is too long for an entry");
    }
    std::string front;
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
        if (const int error = ReadAt(file_->get(), slot * SlotBytes, EntryBytes, front);
            error != 0) {
            return Fail(error, "it cannot be read" + OsWords(error));
        }
        if (DecodeSlot(front).content != Content::Clear) {
            continue;
        }
        slot_ = slot;
        if (const int error = WriteSlot(slot, bytes); error != 0) {
            return Fail(error, "its entry cannot be written" + OsWords(error));
        }
        return 0;
    }
    return Fail(ENOSPC,
                "all " + std::to_string(SlotCount) + " of its entries wait for files out of reach");
}

int AppendJournal::Note(const JournalEntry& entry, std::size_t lot) {
    if (!file_ || !slot_) {
        return EBADF;
    }
    std::string text(NoteHeader);
    text += "entry " + std::to_string(entry.id) + "\n";
    text += EncodeMarks(MarksOfLot(entry.record, lot));
    return WriteAt(file_->get(), Sealed(std::move(text), NoteBytes),
                   *slot_ * SlotBytes + EntryBytes, false);
}

int AppendJournal::Clear() {
    if (!slot_) {
        return 0;
    }
    if (const int error = Open(); error != 0) {
        return error;
    }
    // The whole entry goes, the record's head with it: the text lives in its file only.
    if (const int error = WriteSlot(*slot_, ClearSlot()); error != 0) {
        return error;
    }
    slot_.reset();
    return 0;
}

// Once a leftover entry was dealt with, the journal goes; the next Open makes it anew.
int AppendJournal::Remove() {
    const int error = ::unlink(path_.c_str()) == 0 ? 0 : errno;
    file_.reset();
    locks_ = 0;
    slot_.reset();
    if (error != 0) {
        return error == ENOENT ? 0 : error;
    }
    return SyncFolder(ParentOf(path_));
}

std::vector<JournalRecovery> AppendJournal::Recover(bool removeWhenDone) {
    std::vector<JournalRecovery> found;
    const auto damaged = [&](int error) {
        JournalRecovery recovery;
        recovery.outcome = RecoveryOutcome::JournalDamaged;
        recovery.path = path_;
        recovery.error = error;
        found.push_back(recovery);
    };
    struct stat there {};
    if (::lstat(path_.c_str(), &there) != 0) {
        return found; // no journal, or none that can be reached: nothing was interrupted
    }
    if (!S_ISREG(there.st_mode)) {
        // Nobody can keep a journal there: whatever it is goes, a link without its target.
        damaged(0);
        if (!S_ISDIR(there.st_mode) && removeWhenDone) {
            ::unlink(path_.c_str());
        }
        return found;
    }
    if (const int error = Lock(); error != 0) {
        JournalRecovery recovery;
        recovery.outcome =
            error == EWOULDBLOCK ? RecoveryOutcome::JournalBusy : RecoveryOutcome::JournalDamaged;
        recovery.path = path_;
        recovery.error = error == EWOULDBLOCK ? 0 : error;
        return {recovery};
    }
    std::string bytes;
    struct stat info {};
    int readError = ::fstat(file_->get(), &info) != 0 ? errno : 0;
    if (readError == 0 && static_cast<std::uint64_t>(info.st_size) <= MaxJournalBytes) {
        readError = ReadAt(file_->get(), 0, static_cast<std::uint64_t>(info.st_size), bytes);
    }
    bool wholeNeedsRewrite = false;
    bool waiting = false;
    if (readError == 0 && bytes.size() == JournalBytes) {
        for (std::size_t slot = 0; slot < SlotCount; ++slot) {
            const std::string_view front =
                std::string_view(bytes).substr(slot * SlotBytes, EntryBytes);
            const Decoded decoded = DecodeSlot(front);
            if (decoded.content == Content::Clear) {
                continue;
            }
            Judgement judged;
            if (decoded.content == Content::Damaged) {
                // Torn while it was written or cleared: either way no append was left half done.
                judged.recovery.outcome = RecoveryOutcome::JournalDamaged;
                judged.recovery.path = path_;
            } else {
                const std::vector<TearMark> noted = DecodeNote(
                    std::string_view(bytes).substr(slot * SlotBytes + EntryBytes, NoteBytes),
                    decoded.entry.id);
                judged = JudgeEntry(decoded.entry, noted);
            }
            if (judged.settled) {
                if (const int error = WriteSlot(slot, ClearSlot()); error != 0) {
                    judged.recovery.outcome = RecoveryOutcome::Failed;
                    judged.recovery.error = error;
                    judged.settled = false;
                }
            }
            waiting = waiting || !judged.settled;
            found.push_back(std::move(judged.recovery));
        }
    } else {
        const Decoded decoded =
            readError == 0 ? DecodeEarlierForm(bytes) : Decoded{Content::Damaged, {}};
        if (decoded.content == Content::Entry) {
            Judgement judged = JudgeEntry(decoded.entry, {});
            waiting = !judged.settled;
            found.push_back(std::move(judged.recovery));
        } else if (decoded.content == Content::Damaged) {
            damaged(readError);
        }
        // Of an earlier form or damaged: the journal is made anew once its entry is settled.
        wholeNeedsRewrite = !waiting;
    }
    if (!waiting && removeWhenDone && (!found.empty() || wholeNeedsRewrite)) {
        if (const int error = Remove(); error != 0) {
            JournalRecovery recovery;
            recovery.outcome = RecoveryOutcome::Failed;
            recovery.path = path_;
            recovery.error = error;
            found.push_back(recovery);
        }
        return found;
    }
    if (wholeNeedsRewrite) {
        const std::string clear = ClearJournal();
        if (::ftruncate(file_->get(), static_cast<off_t>(clear.size())) != 0 ||
            WriteAt(file_->get(), clear, 0, true) != 0) {
            JournalRecovery recovery;
            recovery.outcome = RecoveryOutcome::Failed;
            recovery.path = path_;
            recovery.error = errno;
            found.push_back(recovery);
        }
    }
    Unlock();
    return found;
}

std::optional<JournalEntry> StandingJournalEntry(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    std::string bytes;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > MaxJournalBytes ||
        ReadAt(file.get(), 0, static_cast<std::uint64_t>(info.st_size), bytes) != 0) {
        return std::nullopt;
    }
    if (bytes.size() != JournalBytes) {
        Decoded decoded = DecodeEarlierForm(bytes);
        return decoded.content == Content::Entry ? std::optional(std::move(decoded.entry))
                                                 : std::nullopt;
    }
    for (std::size_t slot = 0; slot < AppendJournal::SlotCount; ++slot) {
        Decoded decoded = DecodeSlot(std::string_view(bytes).substr(slot * SlotBytes, EntryBytes));
        if (decoded.content == Content::Entry) {
            return std::move(decoded.entry);
        }
    }
    return std::nullopt;
}

} // namespace quorvel
