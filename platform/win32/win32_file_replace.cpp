#include "platform/file_replace.h"

#include "platform/win32/utf16.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_path.h"
#include "platform/win32/win32_recovery_text.h"

#include <windows.h>

#include <random>

namespace quorvel {
namespace {

std::string ErrorText(DWORD error) {
    std::string words = DescribeWin32Error(error);
    return words.starts_with(": ") ? words.substr(2) : words;
}

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The folder part of a long path ("\\?\C:\a\b.conf" gives "\\?\C:\a").
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Every missing folder of the long path, from its root on.
bool MakeFolders(const std::wstring& folder) {
    if (folder.empty() || IsFolder(folder)) {
        return !folder.empty();
    }
    // Past the "\\?\" prefix and the drive ("C:\") or the share ("UNC\server\share\").
    std::size_t at = folder.starts_with(L"\\\\?\\UNC\\") ? 8 : 4;
    for (int skip = folder.starts_with(L"\\\\?\\UNC\\") ? 2 : 1; skip > 0 && at < folder.size();
         --skip) {
        while (at < folder.size() && !IsSeparator(folder[at])) {
            ++at;
        }
        ++at;
    }
    for (; at <= folder.size(); ++at) {
        if (at == folder.size() || IsSeparator(folder[at])) {
            const std::wstring part = folder.substr(0, at);
            if (!IsFolder(part) && !::CreateDirectoryW(part.c_str(), nullptr) &&
                ::GetLastError() != ERROR_ALREADY_EXISTS) {
                return false;
            }
        }
    }
    return IsFolder(folder);
}

std::wstring RandomName() {
    std::random_device source;
    unsigned long long value = (static_cast<unsigned long long>(source()) << 32) ^ source();
    std::wstring digits;
    do {
        digits.insert(digits.begin(), L"0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
        value /= 36;
    } while (value != 0);
    return digits;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto slice = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        DWORD done = 0;
        if (!::WriteFile(file, bytes.data(), slice, &done, nullptr)) {
            return false;
        }
        bytes.remove_prefix(done);
    }
    return true;
}

} // namespace

std::optional<std::string> ReplaceFileContents(const std::string& path, std::string_view bytes) {
    if (!IsAcceptableFilePath(path)) {
        return "not a name Windows takes for a file: " + path;
    }
    const std::wstring target = LongPathOf(path);
    if (target.empty()) {
        return ErrorText(::GetLastError());
    }
    const std::wstring folder = FolderOf(target);
    if (!MakeFolders(folder)) {
        return "cannot make the folder " + Utf8FromWide(folder.substr(4)) + ": " +
               ErrorText(::GetLastError());
    }
    // A fresh name each time, made by this call alone (CREATE_NEW): a leftover or anything
    // else at an older name is never opened. No sharing while it is written.
    std::wstring temporary;
    Win32Handle file;
    for (int attempt = 0; !file.Valid() && attempt < 16; ++attempt) {
        temporary = target + L".saving-" + RandomName();
        file = Win32Handle(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid() && ::GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (!file.Valid()) {
        return ErrorText(::GetLastError());
    }
    // Flushed before the move, so a power cut leaves the old file or the whole new one.
    if (!WriteAll(file.get(), bytes) || !::FlushFileBuffers(file.get())) {
        const DWORD error = ::GetLastError();
        file.Close();
        ::DeleteFileW(temporary.c_str());
        return ErrorText(error);
    }
    if (const DWORD error = file.Close(); error != 0) {
        ::DeleteFileW(temporary.c_str());
        return ErrorText(error);
    }
    // Fails, and leaves the old file as it was, while another program holds it open without
    // delete sharing, or when it is read-only.
    if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        return ErrorText(error);
    }
    return std::nullopt;
}

std::optional<std::string> MoveFileAside(const std::string& path, const std::string& stamp) {
    if (!IsAcceptableFilePath(path)) {
        return std::nullopt;
    }
    const std::wstring from = LongPathOf(path);
    if (from.empty()) {
        return std::nullopt;
    }
    const std::string base = path + ".damaged-" + stamp;
    for (int copy = 1; copy < 1000; ++copy) {
        const std::string aside = copy == 1 ? base : base + '-' + std::to_string(copy);
        // Without MOVEFILE_REPLACE_EXISTING the move never goes over an earlier one.
        if (::MoveFileExW(from.c_str(), LongPathOf(aside).c_str(), MOVEFILE_WRITE_THROUGH)) {
            return aside;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string LinkedFileTarget(const std::string& path) {
    // The per-user folder holds no managed links on Windows: the path is the file.
    return path;
}

std::string FileErrorText(int error) {
    return ErrorText(static_cast<DWORD>(error));
}

bool IsNothingThereError(int error) {
    // ReadRegularFileBytes calls these Missing; a missing folder on the way is a first run too.
    const auto code = static_cast<DWORD>(error);
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

} // namespace quorvel
