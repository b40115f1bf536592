#include "platform/win32/win32_file_system.h"

#include "platform/win32/win32_failure_number.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_path.h"
#include "platform/win32/win32_recovery_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace quorvel {
namespace {

FileStatus FromError(DWORD error) {
    return {FailureFromWin32Error(error), static_cast<int>(error)};
}

FileStatus BadName(DWORD error) {
    return {SaveFailure::BadName, static_cast<int>(error)};
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A folder where the text file should be answers "access denied"; the name does not name a
// file that can take a record, as on the POSIX side.
FileStatus OpenFailure(const std::wstring& path, DWORD error) {
    if (error == ERROR_ACCESS_DENIED && IsFolder(path)) {
        return BadName(error);
    }
    return FromError(error);
}

DWORD WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a DWORD count: a large text goes in slices.
        const auto slice =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), slice, &written, nullptr)) {
            return ::GetLastError();
        }
        if (written == 0) {
            return ERROR_WRITE_FAULT;
        }
        bytes.remove_prefix(written);
    }
    return 0;
}

DWORD WritePieces(HANDLE file, std::span<const std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        if (const DWORD error = WriteAll(file, piece); error != 0) {
            return error;
        }
    }
    return 0;
}

// The record lot by lot, each lot in one write (a termination then stops it only between two
// pages, where the journal's proof has a digest), each further lot's digests noted first.
DWORD WriteRecord(HANDLE file, std::span<const std::string_view> pieces,
                  Win32AppendJournal& journal, const Win32JournalEntry& entry) {
    std::uint64_t from = 0;
    std::string lot;
    for (std::size_t n = 0; n < LotCount(entry.record); ++n) {
        if (n > 0) {
            journal.Note(entry, n); // a note that cannot be written only costs that proof
        }
        const std::uint64_t to = LotEnd(entry.record, n);
        lot.clear();
        std::uint64_t start = 0;
        for (const std::string_view piece : pieces) {
            const std::uint64_t end = start + piece.size();
            if (end > from && start < to) {
                const std::uint64_t first = std::max(from, start) - start;
                lot += piece.substr(first, std::min(to, end) - start - first);
            }
            start = end;
        }
        if (const DWORD error = WriteAll(file, lot); error != 0) {
            return error;
        }
        from = to;
    }
    return 0;
}

// Takes a half-written record back out so a retry appends one whole record. The append handle
// may not move the end of the file, so this opens the file again for writing.
bool CutBack(const std::wstring& path, std::int64_t size) {
    Win32Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER end{};
    end.QuadPart = size;
    return file.Valid() && ::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) &&
           ::SetEndOfFile(file.get()) && ::FlushFileBuffers(file.get()) && file.Close() == 0;
}

} // namespace

Win32FileSystem::Win32FileSystem(std::wstring journalPath, Warn warn)
    : journal_(std::move(journalPath)), warn_(std::move(warn)) {
    if (!warn_) {
        warn_ = [](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
        };
    }
}

void Win32FileSystem::WarnOnce(const std::string& line) {
    if (warned_.insert(line).second) {
        warn_(line);
    }
}

void Win32FileSystem::WarnUnprotected(const std::string& why) {
    WarnOnce("the append journal " + DescribeWin32JournalPath(journal_.path()) +
             " cannot be used: " + why + "; the text is saved without its protection");
}

std::vector<Win32JournalRecovery> Win32FileSystem::RecoverInterruptedAppends() {
    return journal_.RecoverAll();
}

Win32JournalRecovery Win32FileSystem::RecoverInterruptedAppend() {
    return journal_.Recover();
}

FileStatus Win32FileSystem::AppendDurably(const std::string& path,
                                          std::span<const std::string_view> pieces) {
    if (path.empty()) {
        return FromError(ERROR_PATH_NOT_FOUND);
    }
    if (!IsAcceptableFilePath(path)) {
        return BadName(ERROR_INVALID_NAME);
    }
    const std::wstring longPath = LongPathOf(path);
    if (longPath.empty()) {
        return FromError(::GetLastError());
    }
    // FILE_APPEND_DATA alone: every write lands at the end, whoever else writes the file.
    // FILE_READ_ATTRIBUTES: the journal takes the file's identity from this handle.
    Win32Handle file(::CreateFileW(
        longPath.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return OpenFailure(longPath, ::GetLastError());
    }
    const bool created = ::GetLastError() != ERROR_ALREADY_EXISTS;
    // Only a file on a disk takes a record: a pipe or a device is refused as a bad name.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return BadName(ERROR_INVALID_NAME);
    }
    LARGE_INTEGER sizeBefore{};
    if (!::GetFileSizeEx(file.get(), &sizeBefore)) {
        return FromError(::GetLastError());
    }
    // A journal that cannot be used never fails the save: the text goes in unprotected.
    bool guarded = false;
    Win32JournalEntry before;
    if (const DWORD lockError = journal_.Lock(); lockError != 0) {
        WarnUnprotected(lockError == ERROR_LOCK_VIOLATION
                            ? std::string("another run holds it")
                            : "it cannot be locked" + DescribeWin32Error(lockError));
    } else {
        // What crashes of this or another run left is judged first, under the same lock.
        for (const Win32JournalRecovery& left : journal_.RecoverAll()) {
            WarnOnce(DescribeWin32Recovery(left));
        }
        if (const DWORD error = ReadJournalEntry(file.get(), longPath, pieces, before);
            error != 0) {
            WarnUnprotected("the file's last bytes cannot be read" + DescribeWin32Error(error));
        } else if (const DWORD recordError = journal_.Record(before); recordError != 0) {
            WarnUnprotected(recordError == ERROR_DISK_FULL
                                ? std::string("all its entries wait for files out of reach")
                                : "its entry cannot be written" + DescribeWin32Error(recordError));
        } else {
            guarded = true;
        }
        if (!guarded) {
            journal_.Unlock();
        }
    }
    DWORD error = guarded ? WriteRecord(file.get(), pieces, journal_, before)
                          : WritePieces(file.get(), pieces);
    if (error == 0 && !::FlushFileBuffers(file.get())) {
        error = ::GetLastError();
    }
    if (error == 0) {
        error = file.Close();
    }
    if (error == 0 && guarded) {
        // Once the journal is clear the record counts as saved; if it cannot be cleared, the
        // record must not stay either, or the next start would cut a record the user saw saved.
        error = journal_.Clear();
    }
    if (error != 0) {
        file.Close();
        if ((created ? ::DeleteFileW(longPath.c_str()) != 0
                     : CutBack(longPath, sizeBefore.QuadPart)) &&
            guarded) {
            journal_.Clear();
        }
        if (guarded) {
            journal_.Unlock();
        }
        return FromError(error);
    }
    if (guarded) {
        journal_.Unlock();
    }
    return {};
}

FileStatus Win32FileSystem::MakeFolder(const std::string& path) {
    if (!IsAcceptableFilePath(path)) {
        return BadName(ERROR_INVALID_NAME);
    }
    const std::wstring longPath = LongPathOf(path);
    if (longPath.empty()) {
        return FromError(::GetLastError());
    }
    // NTFS journals its folder entries itself; there is no folder to flush as on POSIX.
    if (!::CreateDirectoryW(longPath.c_str(), nullptr)) {
        return FromError(::GetLastError());
    }
    return {};
}

FileStatus Win32FileSystem::MoveNoReplace(const std::string& from, const std::string& to) {
    if (!IsAcceptableFilePath(from) || !IsAcceptableFilePath(to)) {
        return BadName(ERROR_INVALID_NAME);
    }
    const std::wstring source = LongPathOf(from);
    const std::wstring target = LongPathOf(to);
    if (source.empty() || target.empty()) {
        return FromError(::GetLastError());
    }
    // Without MOVEFILE_REPLACE_EXISTING an existing target fails the move.
    if (!::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        return FromError(::GetLastError());
    }
    return {};
}

} // namespace quorvel
