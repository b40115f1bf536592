#include "platform/win32/win32_append_journal.h"

#include "platform/append_rollback_plan.h"
#include "platform/win32/win32_handle.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

namespace quorvel {
namespace {

// The earlier form: one entry or none, without a proof of its record. Still read.
constexpr std::string_view HeaderOneEntry = "quorvel append journal win32 1\n";
constexpr std::string_view Header = "quorvel append journal win32 2\n";
constexpr std::string_view Idle = "idle\n";
// A path is at most 32767 UTF-16 units, four hex digits each; anything larger is not ours.
constexpr DWORD MaxJournalBytes = 1024 * 1024;
constexpr std::size_t NoteBytes = 4096;
constexpr std::string_view NoteHeader = "quorvel append note win32 2\n";
// How long a save or a start waits for another run's append before it goes on without.
constexpr DWORD LockPatienceMs = 250;
constexpr DWORD LockRetryMs = 10;

// The checksum covers all the text before its own line; Decode sums the same stretch again.
std::string Sealed(std::string text) {
    text += "check " + std::to_string(JournalChecksum(text)) + "\n";
    return text;
}

// The path as its UTF-16 units in hex: NTFS names may hold unpaired surrogates, which UTF-8
// could not carry back.
std::string HexPath(const std::wstring& path) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text = "path " + std::to_string(path.size()) + " ";
    for (const wchar_t unit : path) {
        const auto code = static_cast<std::uint16_t>(unit);
        for (int shift = 12; shift >= 0; shift -= 4) {
            text += Digits[(code >> shift) & 0xF];
        }
    }
    return text + "\n";
}

std::string EncodeEntry(const Win32JournalEntry& entry) {
    std::string text = "entry " + std::to_string(entry.id) + "\n";
    text += "slot " + std::to_string(entry.slot) + "\n";
    text += "volume " + std::to_string(entry.volumeSerial) + "\n";
    text += "index " + std::to_string(entry.fileIndex) + "\n";
    text += "size " + std::to_string(entry.size) + "\n";
    text += "birth " + std::to_string(entry.birth) + "\n";
    text += "before " + std::to_string(entry.beforeLength) + " " +
            std::to_string(entry.beforeDigest) + "\n";
    text += EncodeProof(entry.record);
    return text + HexPath(entry.path);
}

std::string Encode(const std::vector<Win32JournalEntry>& entries) {
    std::string text(Header);
    text += "entries " + std::to_string(entries.size()) + "\n";
    for (const Win32JournalEntry& entry : entries) {
        text += EncodeEntry(entry);
    }
    return Sealed(std::move(text));
}

// Takes the digits and the newline after them from `rest`, which stays as it was on failure. The
// limit on `units` is tested first, so the multiplication by four cannot overflow, and the size
// test keeps the look at the newline inside the text.
std::optional<std::wstring> TakeHexPath(std::string_view& rest, std::uint64_t units) {
    if (units == 0 || units > 32767 || rest.size() <= units * 4 || rest[units * 4] != '\n') {
        return std::nullopt;
    }
    std::wstring path;
    for (std::size_t at = 0; at < units * 4; at += 4) {
        std::uint16_t code = 0;
        const auto [next, error] =
            std::from_chars(rest.data() + at, rest.data() + at + 4, code, 16);
        // from_chars stops quietly at the first character that is no hex digit: "00g1" would pass
        // as 0 if the end were not compared.
        if (error != std::errc() || next != rest.data() + at + 4) {
            return std::nullopt;
        }
        path += static_cast<wchar_t>(code);
    }
    rest.remove_prefix(units * 4 + 1);
    return path;
}

// The identity lines and the path, as both forms write them.
bool TakeIdentity(std::string_view& rest, Win32JournalEntry& entry) {
    const auto volume = TakeJournalNumber(rest, "volume", '\n');
    const auto index = TakeJournalNumber(rest, "index", '\n');
    const auto size = TakeJournalNumber(rest, "size", '\n');
    if (!volume || *volume > 0xFFFFFFFFULL || !index || !size) {
        return false;
    }
    entry.volumeSerial = static_cast<std::uint32_t>(*volume);
    entry.fileIndex = *index;
    entry.size = *size;
    return true;
}

bool TakePath(std::string_view& rest, Win32JournalEntry& entry) {
    const auto units = TakeJournalNumber(rest, "path", ' ');
    auto path = units ? TakeHexPath(rest, *units) : std::nullopt;
    if (!path || path->find(L'\0') != std::wstring::npos) {
        return false;
    }
    entry.path = std::move(*path);
    return true;
}

bool TakeEntry(std::string_view& rest, Win32JournalEntry& entry) {
    const auto id = TakeJournalNumber(rest, "entry", '\n');
    const auto slot = id ? TakeJournalNumber(rest, "slot", '\n') : std::nullopt;
    if (!slot || *slot >= Win32AppendJournal::MaxEntries || !TakeIdentity(rest, entry)) {
        return false;
    }
    const auto birth = TakeJournalNumber(rest, "birth", '\n');
    const auto beforeLength = birth ? TakeJournalNumber(rest, "before", ' ') : std::nullopt;
    const auto beforeDigest = beforeLength ? TakeBareJournalNumber(rest) : std::nullopt;
    if (!beforeDigest || !TakeProof(rest, entry.record) || !TakePath(rest, entry)) {
        return false;
    }
    entry.id = *id;
    entry.slot = *slot;
    entry.birth = *birth;
    entry.beforeLength = *beforeLength;
    entry.beforeDigest = *beforeDigest;
    return true;
}

// The entries a journal holds, none when it is idle. Empty optional: damaged.
std::optional<std::vector<Win32JournalEntry>> Decode(std::string_view text) {
    std::string_view rest = text;
    std::vector<Win32JournalEntry> entries;
    if (rest.substr(0, HeaderOneEntry.size()) == HeaderOneEntry) {
        rest.remove_prefix(HeaderOneEntry.size());
        if (rest.substr(0, Idle.size()) == Idle) {
            rest.remove_prefix(Idle.size());
        } else {
            Win32JournalEntry entry;
            entry.earlierForm = true;
            if (!TakeIdentity(rest, entry) || !TakePath(rest, entry)) {
                return std::nullopt;
            }
            entries.push_back(std::move(entry));
        }
        return EndsWithJournalCheck(text, rest) ? std::optional(std::move(entries)) : std::nullopt;
    }
    if (rest.substr(0, Header.size()) != Header) {
        return std::nullopt;
    }
    rest.remove_prefix(Header.size());
    const auto count = TakeJournalNumber(rest, "entries", '\n');
    if (!count || *count > Win32AppendJournal::MaxEntries) {
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < *count; ++i) {
        Win32JournalEntry entry;
        if (!TakeEntry(rest, entry)) {
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return EndsWithJournalCheck(text, rest) ? std::optional(std::move(entries)) : std::nullopt;
}

std::wstring ParentOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Makes the folder and the missing folders above it.
DWORD MakeFolders(const std::wstring& folder) {
    if (folder.empty() || ::CreateDirectoryW(folder.c_str(), nullptr) ||
        ::GetLastError() == ERROR_ALREADY_EXISTS) {
        return 0;
    }
    // Only a missing parent is worth another try. With just C:\a present, C:\a\b\c fails first,
    // the recursion makes C:\a\b, and the second attempt then succeeds.
    const DWORD error = ::GetLastError();
    const std::wstring parent = ParentOf(folder);
    if (error != ERROR_PATH_NOT_FOUND || parent.empty() || parent == folder) {
        return error;
    }
    if (const DWORD parentError = MakeFolders(parent); parentError != 0) {
        return parentError;
    }
    return ::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS
               ? 0
               : ::GetLastError();
}

DWORD WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
            return ::GetLastError();
        }
        // A successful write of nothing would otherwise repeat this loop forever.
        if (written == 0) {
            return ERROR_WRITE_FAULT;
        }
        bytes.remove_prefix(written);
    }
    return 0;
}

// Reads up to `length` bytes at `offset`; fewer when the file ends first.
DWORD ReadAt(HANDLE file, std::uint64_t offset, std::uint64_t length, std::string& bytes) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
        return ::GetLastError();
    }
    bytes.resize(static_cast<std::size_t>(length));
    std::size_t have = 0;
    while (have < bytes.size()) {
        DWORD read = 0;
        const auto slice =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - have, std::size_t{1} << 30));
        if (!::ReadFile(file, bytes.data() + have, slice, &read, nullptr)) {
            return ::GetLastError();
        }
        if (read == 0) {
            break;
        }
        have += read;
    }
    bytes.resize(have);
    return 0;
}

// The journal's bytes; `missing` when there is none.
DWORD ReadJournal(const std::wstring& path, std::string& bytes, bool& missing) {
    Win32Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = ::GetLastError();
        missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return error;
    }
    LARGE_INTEGER size{};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size) ||
        size.QuadPart > MaxJournalBytes) {
        return ERROR_INVALID_DATA;
    }
    if (const DWORD error = ReadAt(file.get(), 0, static_cast<std::uint64_t>(size.QuadPart), bytes);
        error != 0) {
        return error;
    }
    // Shorter than its size said: not a whole journal.
    return bytes.size() == static_cast<std::size_t>(size.QuadPart) ? 0 : ERROR_INVALID_DATA;
}

std::uint64_t NewEntryId() {
    static std::mt19937_64 random(std::random_device{}() ^
                                  (std::uint64_t{::GetCurrentProcessId()} << 32U));
    return random();
}

std::optional<std::uint64_t> BeforeDigest(HANDLE file, std::uint64_t size, std::uint64_t length) {
    std::string bytes;
    if (ReadAt(file, size - length, length, bytes) != 0 || bytes.size() != length) {
        return std::nullopt;
    }
    return JournalChecksum(bytes);
}

bool FileInfo(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
    return ::GetFileInformationByHandle(file, &info) != 0;
}

std::uint64_t BirthOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (std::uint64_t{info.ftCreationTime.dwHighDateTime} << 32) |
           info.ftCreationTime.dwLowDateTime;
}

// The volume serial of the folder at `path`, when it is a folder that can be reached.
std::optional<std::uint32_t> FolderVolume(const std::wstring& path) {
    const Win32Handle folder(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder.Valid() || !FileInfo(folder.get(), info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::nullopt;
    }
    return info.dwVolumeSerialNumber;
}

std::vector<TearMark> ReadNote(const std::wstring& notesPath, const Win32JournalEntry& entry) {
    Win32Handle notes(::CreateFileW(notesPath.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string text;
    std::vector<TearMark> marks;
    if (!notes.Valid() || ReadAt(notes.get(), entry.slot * NoteBytes, NoteBytes, text) != 0) {
        return {};
    }
    // The note is sealed, then padded with NULs to its slot.
    const std::string_view sealed =
        std::string_view(text).substr(0, text.find_last_not_of('\0') + 1);
    std::string_view rest = sealed;
    if (rest.substr(0, NoteHeader.size()) != NoteHeader) {
        return {};
    }
    rest.remove_prefix(NoteHeader.size());
    const auto id = TakeJournalNumber(rest, "entry", '\n');
    if (!id || *id != entry.id || !TakeMarks(rest, marks)) {
        return {};
    }
    return EndsWithJournalCheck(sealed, rest) ? marks : std::vector<TearMark>{};
}

struct Judgement {
    Win32JournalRecovery recovery;
    bool settled = true; // false: the entry stays for a later start
};

Judgement JudgeEntry(const Win32JournalEntry& entry, const std::wstring& notesPath) {
    Judgement judged;
    Win32JournalRecovery& recovery = judged.recovery;
    recovery.path = entry.path;
    // OPEN_EXISTING: a file that is gone stays gone.
    Win32Handle file(::CreateFileW(entry.path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        recovery.error = ::GetLastError();
        if (recovery.error == ERROR_SHARING_VIOLATION || recovery.error == ERROR_LOCK_VIOLATION) {
            // Another program holds the file for now: a later start can still undo it.
            recovery.outcome = RecoveryOutcome::Failed;
            judged.settled = false;
            return judged;
        }
        // Gone for sure only when its folder is there, on the file's own volume; a folder that
        // is missing or on another volume is a disk or a share not there (yet).
        const std::optional<std::uint32_t> volume = FolderVolume(ParentOf(entry.path));
        if (recovery.error == ERROR_FILE_NOT_FOUND && volume && *volume == entry.volumeSerial) {
            recovery.outcome = RecoveryOutcome::FileGone;
            return judged;
        }
        if (recovery.error == ERROR_FILE_NOT_FOUND || recovery.error == ERROR_PATH_NOT_FOUND ||
            recovery.error == ERROR_NOT_READY || recovery.error == ERROR_BAD_NETPATH ||
            recovery.error == ERROR_BAD_NET_NAME || recovery.error == ERROR_NETNAME_DELETED ||
            recovery.error == ERROR_DEV_NOT_EXIST || recovery.error == ERROR_UNEXP_NET_ERR) {
            recovery.outcome = RecoveryOutcome::Unreachable;
            judged.settled = false;
            return judged;
        }
        recovery.outcome = RecoveryOutcome::FileGone;
        return judged;
    }
    // The creation time is kept but not compared: Windows hands it on to a new file made under
    // the name of one just deleted (tunnelling), and wine takes it from the change time. The
    // bytes before the recorded size tell a rewritten file instead.
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !FileInfo(file.get(), info) ||
        info.dwVolumeSerialNumber != entry.volumeSerial ||
        ((std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow) != entry.fileIndex) {
        recovery.outcome = RecoveryOutcome::FileReplaced;
        return judged;
    }
    const RollBackPlan plan = PlanRollBack(
        {entry.size, entry.earlierForm, entry.beforeLength, entry.beforeDigest, &entry.record},
        (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
        [&file](std::uint64_t offset, std::uint64_t length, std::string& bytes) {
            return std::uint64_t{ReadAt(file.get(), offset, length, bytes)};
        },
        [&notesPath, &entry] { return ReadNote(notesPath, entry); });
    switch (plan.step) {
    case RollBackStep::NothingToUndo:
        recovery.outcome = RecoveryOutcome::NothingToUndo;
        return judged;
    case RollBackStep::LeftAlone:
        recovery.outcome = RecoveryOutcome::LeftAlone;
        recovery.detail = plan.detail;
        return judged;
    case RollBackStep::BeforeUnreadable:
    case RollBackStep::TailUnreadable:
        recovery.outcome = RecoveryOutcome::Failed;
        recovery.error = plan.error != 0 || plan.step == RollBackStep::TailUnreadable
                             ? static_cast<DWORD>(plan.error)
                             : ::GetLastError();
        judged.settled = false;
        return judged;
    case RollBackStep::CutBack:
        break;
    }
    const std::uint64_t past = plan.past;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(entry.size);
    if (!::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) || !::SetEndOfFile(file.get()) ||
        !::FlushFileBuffers(file.get())) {
        recovery.outcome = RecoveryOutcome::Failed;
        recovery.error = ::GetLastError();
        judged.settled = false;
        return judged; // the entry stays, so a later start can try again
    }
    recovery.outcome = RecoveryOutcome::RolledBack;
    recovery.keptSize = entry.size;
    recovery.removedSize = past;
    return judged;
}

} // namespace

DWORD ReadJournalEntry(HANDLE file, std::wstring path, std::span<const std::string_view> record,
                       Win32JournalEntry& entry) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!FileInfo(file, info)) {
        return ::GetLastError();
    }
    entry.path = std::move(path);
    entry.volumeSerial = info.dwVolumeSerialNumber;
    entry.fileIndex = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    entry.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    entry.birth = BirthOf(info);
    entry.beforeLength = std::min(entry.size, BeforeBytes);
    const Win32Handle reader(::CreateFileW(entry.path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!reader.Valid()) {
        return ::GetLastError();
    }
    const std::optional<std::uint64_t> before =
        BeforeDigest(reader.get(), entry.size, entry.beforeLength);
    if (!before) {
        return ERROR_READ_FAULT;
    }
    entry.beforeDigest = *before;
    entry.record = ProveRecord(record, entry.size);
    entry.id = NewEntryId();
    return 0;
}

Win32AppendJournal::Win32AppendJournal(std::wstring path) : path_(std::move(path)) {}

DWORD Win32AppendJournal::Lock() {
    if (locks_ > 0) {
        ++locks_;
        return 0;
    }
    if (path_.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    if (!lock_.Valid()) {
        if (const DWORD error = MakeFolders(ParentOf(path_)); error != 0) {
            return error;
        }
        lock_ = Win32Handle(::CreateFileW((path_ + L".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!lock_.Valid()) {
            return ::GetLastError();
        }
        if (::GetFileType(lock_.get()) != FILE_TYPE_DISK) {
            lock_.Close();
            return ERROR_INVALID_NAME;
        }
    }
    for (DWORD waited = 0;; waited += LockRetryMs) {
        OVERLAPPED at{};
        if (::LockFileEx(lock_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                         &at)) {
            locks_ = 1;
            return 0;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            return error;
        }
        if (waited >= LockPatienceMs) {
            return ERROR_LOCK_VIOLATION;
        }
        ::Sleep(LockRetryMs);
    }
}

void Win32AppendJournal::Unlock() {
    if (locks_ > 0 && --locks_ == 0 && lock_.Valid()) {
        OVERLAPPED at{};
        ::UnlockFileEx(lock_.get(), 0, 1, 0, &at);
    }
}

DWORD Win32AppendJournal::Replace(const std::string& bytes) {
    if (path_.empty()) {
        return ERROR_PATH_NOT_FOUND; // no folder for a journal
    }
    if (const DWORD error = MakeFolders(ParentOf(path_)); error != 0) {
        return error;
    }
    const std::wstring temporary = path_ + L".new";
    {
        Win32Handle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) {
            return ::GetLastError();
        }
        DWORD error = ::GetFileType(file.get()) == FILE_TYPE_DISK ? 0 : ERROR_INVALID_NAME;
        if (error == 0) {
            error = WriteAll(file.get(), bytes);
        }
        if (error == 0 && !::FlushFileBuffers(file.get())) {
            error = ::GetLastError();
        }
        if (error == 0) {
            error = file.Close();
        }
        if (error != 0) {
            file.Close();
            ::DeleteFileW(temporary.c_str());
            return error;
        }
    }
    // WRITE_THROUGH: the call returns once the move is on the disk, old journal or new.
    if (!::MoveFileExW(temporary.c_str(), path_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        return error;
    }
    return 0;
}

DWORD Win32AppendJournal::Write(const std::vector<Win32JournalEntry>& entries) {
    return Replace(Encode(entries));
}

DWORD Win32AppendJournal::Record(const Win32JournalEntry& entry) {
    std::string bytes;
    bool missing = false;
    std::vector<Win32JournalEntry> entries;
    if (ReadJournal(path_, bytes, missing) == 0) {
        entries = Decode(bytes).value_or(std::vector<Win32JournalEntry>{});
    }
    if (entries.size() >= MaxEntries) {
        return ERROR_DISK_FULL;
    }
    Win32JournalEntry added = entry;
    added.slot = 0;
    while (std::any_of(entries.begin(), entries.end(),
                       [&](const Win32JournalEntry& e) { return e.slot == added.slot; })) {
        ++added.slot;
    }
    entries.push_back(added);
    recorded_ = added.id;
    recordedSlot_ = added.slot;
    if (const DWORD error = Write(entries); error != 0) {
        return error;
    }
    return 0;
}

DWORD Win32AppendJournal::Note(const Win32JournalEntry& entry, std::size_t lot) {
    if (!recorded_ || *recorded_ != entry.id) {
        return ERROR_NOT_FOUND;
    }
    std::string text(NoteHeader);
    text += "entry " + std::to_string(entry.id) + "\n";
    text += EncodeMarks(MarksOfLot(entry.record, lot));
    text = Sealed(std::move(text));
    if (text.size() > NoteBytes) {
        return ERROR_INVALID_DATA;
    }
    text.resize(NoteBytes, '\0');
    Win32Handle notes(::CreateFileW((path_ + L".notes").c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(recordedSlot_ * NoteBytes);
    if (!notes.Valid() || ::GetFileType(notes.get()) != FILE_TYPE_DISK ||
        !::SetFilePointerEx(notes.get(), at, nullptr, FILE_BEGIN)) {
        return ::GetLastError();
    }
    return WriteAll(notes.get(), text);
}

DWORD Win32AppendJournal::Clear() {
    std::string bytes;
    bool missing = false;
    std::vector<Win32JournalEntry> entries;
    if (ReadJournal(path_, bytes, missing) == 0) {
        entries = Decode(bytes).value_or(std::vector<Win32JournalEntry>{});
    }
    std::erase_if(entries,
                  [&](const Win32JournalEntry& e) { return recorded_ && e.id == *recorded_; });
    if (const DWORD error = Write(entries); error != 0) {
        return error;
    }
    recorded_.reset();
    return 0;
}

std::vector<Win32JournalRecovery> Win32AppendJournal::RecoverAll() {
    std::vector<Win32JournalRecovery> found;
    std::string bytes;
    bool missing = false;
    const DWORD readError = ReadJournal(path_, bytes, missing);
    if (missing) {
        return found;
    }
    if (const DWORD error = Lock(); error != 0) {
        Win32JournalRecovery recovery;
        recovery.outcome =
            error == ERROR_LOCK_VIOLATION ? RecoveryOutcome::JournalBusy : RecoveryOutcome::Failed;
        recovery.path = path_;
        recovery.error = error == ERROR_LOCK_VIOLATION ? 0 : error;
        return {recovery};
    }
    // Read again under the lock: another run may have changed it meanwhile.
    bytes.clear();
    const DWORD lockedError = ReadJournal(path_, bytes, missing);
    const std::optional<std::vector<Win32JournalEntry>> decoded =
        lockedError == 0 && readError == 0 ? Decode(bytes) : std::nullopt;
    if (missing || (decoded && decoded->empty())) {
        Unlock();
        return found; // idle: the last append finished
    }
    std::vector<Win32JournalEntry> waiting;
    if (!decoded) {
        Win32JournalRecovery recovery;
        recovery.outcome = RecoveryOutcome::JournalDamaged;
        recovery.path = path_;
        recovery.error = lockedError;
        found.push_back(recovery);
    } else {
        for (const Win32JournalEntry& entry : *decoded) {
            Judgement judged = JudgeEntry(entry, path_ + L".notes");
            if (!judged.settled) {
                waiting.push_back(entry);
            }
            found.push_back(std::move(judged.recovery));
        }
    }
    if (const DWORD error = Write(waiting); error != 0) {
        Win32JournalRecovery recovery;
        recovery.outcome = RecoveryOutcome::Failed;
        recovery.path = path_;
        recovery.error = error;
        found.push_back(recovery);
    }
    Unlock();
    return found;
}

Win32JournalRecovery Win32AppendJournal::Recover() {
    const std::vector<Win32JournalRecovery> found = RecoverAll();
    return found.empty() ? Win32JournalRecovery{} : found.front();
}

} // namespace quorvel
