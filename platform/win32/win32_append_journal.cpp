/*
 * Keeps a small checksummed text file that names the file being appended to and its size
 * beforehand, and uses it to cut off a torn record. Record encodes an entry and Clear an idle
 * mark; both go through Replace, which writes a temporary file, flushes it and moves it over the
 * journal. Recover reads and decodes the journal, checks that the path still leads to the same
 * file, shortens it if it grew, and then clears. The entry must be on the disk before the append's
 * first byte.
 */
#include "platform/win32/win32_append_journal.h"

#include "platform/win32/win32_handle.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace quorvel {
namespace {

constexpr std::string_view Header = "quorvel append journal win32 1\n";
constexpr std::string_view Idle = "idle\n";
// A path is at most 32767 UTF-16 units, four hex digits each; anything larger is not ours.
constexpr DWORD MaxJournalBytes = 256 * 1024;

// The checksum covers all the text before its own line; Decode sums the same stretch again.
std::string Sealed(std::string text) {
    text += "check " + std::to_string(JournalChecksum(text)) + "\n";
    return text;
}

// The path as its UTF-16 units in hex: NTFS names may hold unpaired surrogates, which UTF-8
// could not carry back.
std::string Encode(const Win32JournalEntry& entry) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(Header);
    text += "volume " + std::to_string(entry.volumeSerial) + "\n";
    text += "index " + std::to_string(entry.fileIndex) + "\n";
    text += "size " + std::to_string(entry.size) + "\n";
    // The count is in UTF-16 units, not digits: C:\a becomes "path 4 0043003a005c0061".
    text += "path " + std::to_string(entry.path.size()) + " ";
    for (const wchar_t unit : entry.path) {
        const auto code = static_cast<std::uint16_t>(unit);
        for (int shift = 12; shift >= 0; shift -= 4) {
            text += Digits[(code >> shift) & 0xF];
        }
    }
    text += "\n";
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

// What a journal holds: an entry, or none when it is idle. Empty optional: damaged.
struct Decoded {
    std::optional<Win32JournalEntry> entry;
};

// Reads the fields in the order Encode wrote them; a missing or misplaced one makes the whole
// journal damaged. Nothing decoded is handed out before the checksum has matched.
std::optional<Decoded> Decode(std::string_view text) {
    std::string_view rest = text;
    if (rest.substr(0, Header.size()) != Header) {
        return std::nullopt;
    }
    rest.remove_prefix(Header.size());
    Decoded decoded;
    if (rest.substr(0, Idle.size()) == Idle) {
        rest.remove_prefix(Idle.size());
    } else {
        const auto volume = TakeJournalNumber(rest, "volume", '\n');
        const auto index = TakeJournalNumber(rest, "index", '\n');
        const auto size = TakeJournalNumber(rest, "size", '\n');
        const auto units = TakeJournalNumber(rest, "path", ' ');
        // The serial is narrowed to 32 bits below, so a larger number is refused instead of being
        // cut to another volume's.
        if (!volume || *volume > 0xFFFFFFFFULL || !index || !size || !units) {
            return std::nullopt;
        }
        auto path = TakeHexPath(rest, *units);
        // A NUL inside would end the path early at c_str(), and recovery would open a different
        // file.
        if (!path || path->find(L'\0') != std::wstring::npos) {
            return std::nullopt;
        }
        decoded.entry =
            Win32JournalEntry{std::move(*path), static_cast<std::uint32_t>(*volume), *index, *size};
    }
    const std::size_t checked = text.size() - rest.size();
    const auto check = TakeJournalNumber(rest, "check", '\n');
    // Bytes after the check line are refused too, since the checksum does not cover them.
    if (!check || !rest.empty() || *check != JournalChecksum(text.substr(0, checked))) {
        return std::nullopt;
    }
    return decoded;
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

// The journal's bytes; `missing` when there is none.
DWORD ReadJournal(const std::wstring& path, std::string& bytes, bool& missing) {
    Win32Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = ::GetLastError();
        // The error is returned as well, so the caller has to look at `missing` first to tell no
        // journal from an unreadable one.
        missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return error;
    }
    LARGE_INTEGER size{};
    // The size is checked before the buffer is sized by it, so an oversized file costs no memory.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size) ||
        size.QuadPart > MaxJournalBytes) {
        return ERROR_INVALID_DATA;
    }
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t have = 0;
    while (have < bytes.size()) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), bytes.data() + have, static_cast<DWORD>(bytes.size() - have),
                        &read, nullptr)) {
            return ::GetLastError();
        }
        if (read == 0) {
            return ERROR_INVALID_DATA; // shorter than its size said: not a whole journal
        }
        have += read;
    }
    return 0;
}

} // namespace

// Used both to record a file before an append and to identify it again in recovery, so the two
// sides compare like with like. `entry` is untouched on failure.
DWORD ReadJournalEntry(HANDLE file, std::wstring path, Win32JournalEntry& entry) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        return ::GetLastError();
    }
    entry.path = std::move(path);
    entry.volumeSerial = info.dwVolumeSerialNumber;
    // Windows gives the index and the size in halves: high 1 and low 2 make 0x100000002.
    entry.fileIndex = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    entry.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return 0;
}

Win32AppendJournal::Win32AppendJournal(std::wstring path) : path_(std::move(path)) {}

// The bytes are flushed before the move; otherwise the journal's name could reach the disk ahead
// of its contents. On failure the temporary file is deleted and the old journal stays in force.
DWORD Win32AppendJournal::Replace(const std::string& bytes) {
    if (path_.empty()) {
        return ERROR_PATH_NOT_FOUND; // no folder for a journal: no append may go unrecorded
    }
    if (const DWORD error = MakeFolders(ParentOf(path_)); error != 0) {
        return error;
    }
    const std::wstring temporary = path_ + L".new";
    {
        // CREATE_ALWAYS also overwrites a temporary file that a crash left behind.
        Win32Handle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) {
            return ::GetLastError();
        }
        DWORD error = WriteAll(file.get(), bytes);
        if (error == 0 && !::FlushFileBuffers(file.get())) {
            error = ::GetLastError();
        }
        if (error == 0) {
            // Closed before the move: the handle shares nothing, so the rename would fail while it
            // is open.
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

DWORD Win32AppendJournal::Record(const Win32JournalEntry& entry) {
    return Replace(Encode(entry));
}

DWORD Win32AppendJournal::Clear() {
    return Replace(Sealed(std::string(Header) + std::string(Idle)));
}

// Leaving early with Failed keeps the entry for another try; the other outcomes of an entry or a
// damaged journal go on to Clear at the end.
Win32JournalRecovery Win32AppendJournal::Recover() {
    Win32JournalRecovery recovery;
    std::string bytes;
    bool missing = false;
    const DWORD readError = ReadJournal(path_, bytes, missing);
    if (missing) {
        return recovery;
    }
    const std::optional<Decoded> decoded = readError == 0 ? Decode(bytes) : std::nullopt;
    if (decoded && !decoded->entry) {
        return recovery; // idle: the last append finished
    }
    if (!decoded) {
        recovery.outcome = RecoveryOutcome::JournalDamaged;
        recovery.path = path_;
        // Zero here means the bytes could be read but did not decode.
        recovery.error = readError;
    } else {
        const Win32JournalEntry& entry = *decoded->entry;
        recovery.path = entry.path;
        // OPEN_EXISTING: a file that is gone stays gone.
        Win32Handle file(::CreateFileW(entry.path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        Win32JournalEntry now;
        if (!file.Valid()) {
            recovery.error = ::GetLastError();
            if (recovery.error == ERROR_SHARING_VIOLATION ||
                recovery.error == ERROR_LOCK_VIOLATION) {
                // Another program holds the file for now: a later start can still undo it.
                recovery.outcome = RecoveryOutcome::Failed;
                return recovery;
            }
            recovery.outcome = RecoveryOutcome::FileGone;
        } else if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
                   ReadJournalEntry(file.get(), entry.path, now) != 0 ||
                   now.volumeSerial != entry.volumeSerial || now.fileIndex != entry.fileIndex) {
            // The path may now lead to a newer file with the same name; cutting that to the old
            // size would destroy text the append never wrote.
            recovery.outcome = RecoveryOutcome::FileReplaced;
        } else if (now.size <= entry.size) {
            // The append added nothing that is still there. Setting the end to the recorded size
            // could only lengthen a file that has since become shorter.
            recovery.outcome = RecoveryOutcome::NothingToUndo;
        } else {
            // Recorded at 1000 bytes and found at 1040, the file is cut to 1000 and 40 are
            // reported removed. The cut is flushed before the journal is cleared, or a power loss
            // could bring the torn record back with no entry left to undo it.
            LARGE_INTEGER end{};
            end.QuadPart = static_cast<LONGLONG>(entry.size);
            if (!::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) ||
                !::SetEndOfFile(file.get()) || !::FlushFileBuffers(file.get())) {
                recovery.outcome = RecoveryOutcome::Failed;
                recovery.error = ::GetLastError();
                return recovery; // the journal stays, so a later start can try again
            }
            recovery.outcome = RecoveryOutcome::RolledBack;
            recovery.keptSize = entry.size;
            recovery.removedSize = now.size - entry.size;
        }
    }
    // The cut may already be done when this fails. The entry then remains, and a later run finds
    // nothing to undo and only has to clear.
    if (const DWORD error = Clear(); error != 0) {
        recovery.outcome = RecoveryOutcome::Failed;
        recovery.error = error;
    }
    return recovery;
}

} // namespace quorvel
