/*
 * Gives the user's known folders as UTF-8 and creates a folder together with its missing parents.
 * MakeFolderPath works on the long form of the path, from the root down, and reports success only
 * if the whole path is a folder at the end.
 */
#include "platform/user_folders.h"

#include "platform/win32/utf16.h"
#include "platform/win32/win32_known_folder.h"
#include "platform/win32/win32_path.h"

#include <windows.h>

namespace quorvel {
namespace {

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

std::string DocumentsFolder() {
    return KnownFolderUtf8(FOLDERID_Documents);
}

std::string HomeFolder() {
    return KnownFolderUtf8(FOLDERID_Profile);
}

bool MakeFolderPath(const std::string& folder) {
    if (folder.empty() || !IsAcceptableFilePath(folder)) {
        return false;
    }
    const std::wstring path = LongPathOf(folder);
    if (path.empty()) {
        return false;
    }
    if (IsFolder(path)) {
        return true;
    }
    // Each folder from the drive or the share on: "\\?\C:\" is 7 long, "\\?\UNC\s\h\" longer.
    std::size_t at =
        path.starts_with(L"\\\\?\\UNC\\") ? path.find(L'\\', path.find(L'\\', 8) + 1) : 6;
    while (at != std::wstring::npos && at < path.size()) {
        at = path.find(L'\\', at + 1);
        const std::wstring part = path.substr(0, at);
        // Another process may create the folder between the check and the call, so "already
        // exists" is no failure here. A plain file of that name gives the same error; the last
        // check catches it.
        if (!IsFolder(part) && !::CreateDirectoryW(part.c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    return IsFolder(path);
}

} // namespace quorvel
