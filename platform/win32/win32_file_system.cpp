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
    return {FileFailure::BadFileName, static_cast<int>(error)};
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

void Win32FileSystem::WarnUnprotected(const std::string& why) {
    const std::string line = "the append journal " + DescribeWin32JournalPath(journal_.path()) +
                             " cannot be used: " + why +
                             "; the text is saved without its protection";
    if (warned_.insert(line).second) {
        warn_(line);
    }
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
    // A journal left by an append that could not be finished is undone first: a new entry
    // would overwrite it, and its torn record would stay for good. One that cannot be undone
    // yet stays for a later start, and this save goes without the journal.
    bool guarded = true;
    if (const Win32JournalRecovery left = journal_.Recover();
        left.outcome == RecoveryOutcome::Failed) {
        WarnUnprotected(DescribeWin32Recovery(left));
        guarded = false;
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
    const auto forgetCreated = [&] {
        if (created) {
            ::DeleteFileW(longPath.c_str());
        }
    };
    // Only a file on a disk takes a record: a pipe or a device is refused as a bad name.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return BadName(ERROR_INVALID_NAME);
    }
    Win32JournalEntry before;
    if (const DWORD error = ReadJournalEntry(file.get(), longPath, before); error != 0) {
        file.Close();
        forgetCreated();
        return FromError(error);
    }
    if (guarded) {
        if (const DWORD error = journal_.Record(before); error != 0) {
            WarnUnprotected("its entry cannot be written" + DescribeWin32Error(error));
            guarded = false;
        }
    }
    DWORD error = WritePieces(file.get(), pieces);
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
                     : CutBack(longPath, static_cast<std::int64_t>(before.size))) &&
            guarded) {
            journal_.Clear();
        }
        return FromError(error);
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
