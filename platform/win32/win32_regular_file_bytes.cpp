#include "platform/regular_file_bytes.h"

#include "platform/read_to_end.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_path.h"

#include <windows.h>

#include <algorithm>

namespace quorvel {
namespace {

FileBytes Refused(ReadRefusal refusal, DWORD error = 0) {
    return RefusedRead(refusal, static_cast<int>(error));
}

FileBytes OpenFailure(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
        return Refused(ReadRefusal::Missing, error);
    case ERROR_PIPE_BUSY:
        return Refused(ReadRefusal::NotRegular);
    default:
        return Refused(ReadRefusal::Unreadable, error);
    }
}

} // namespace

FileBytes ReadRegularFileBytes(const std::string& path, std::size_t maxBytes) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return Refused(ReadRefusal::Missing, ERROR_FILE_NOT_FOUND);
    }
    // Device names (CON, NUL, \\.\...) are refused before any open, so none is ever opened.
    if (!IsAcceptableFilePath(path)) {
        return Refused(ReadRefusal::NotRegular);
    }
    const std::wstring longPath = LongPathOf(path);
    if (longPath.empty()) {
        return Refused(ReadRefusal::Unreadable, ::GetLastError());
    }
    // Backup semantics let a folder open too, so it is told apart from a denied file.
    Win32Handle file(::CreateFileW(
        longPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) {
        return OpenFailure(::GetLastError());
    }
    // A pipe, a console or a device can still be reached through \\?\: a read from it could
    // wait for ever, so only a disk file is read.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return Refused(ReadRefusal::NotRegular);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info)) {
        return Refused(ReadRefusal::Unreadable, ::GetLastError());
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Refused(ReadRefusal::NotRegular);
    }
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes) {
        return Refused(ReadRefusal::TooLarge);
    }
    return ReadToEnd(static_cast<std::size_t>(size), maxBytes,
                     [&file](char* into, std::size_t room) {
                         // ReadFile takes a DWORD count: a large file is read in slices.
                         const auto slice =
                             static_cast<DWORD>(std::min<std::size_t>(room, std::size_t{1} << 30));
                         DWORD got = 0;
                         if (!::ReadFile(file.get(), into, slice, &got, nullptr)) {
                             return ReadPiece{0, static_cast<int>(::GetLastError())};
                         }
                         return ReadPiece{got, 0};
                     });
}

} // namespace quorvel
