/*
 * Finds the running executable's folder and judges from the files on disk whether a given folder
 * holds an installed copy. The first task grows a buffer until the path fits, then strips the
 * long-path prefix and the file name. The second takes either of two signs: an uninstaller in the
 * folder itself, or a folder named "bin" with a desktop entry under the "share" beside it. Nothing
 * is cached, so each call looks again.
 */
#include "platform/win32/win32_program_folder.h"

#include "platform/program_folder.h"
#include "platform/win32/utf16.h"
#include "platform/win32/win32_path.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quorvel {

std::string Win32ProgramFolder() {
    // The path may be longer than MAX_PATH: grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        // A path that was cut short returns the full buffer size, so only a smaller length proves
        // that it fitted.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // Doubling from 260 reaches 33280, which is still tried once before giving up.
        if (path.size() >= 32768) {
            return {};
        }
        path.resize(path.size() * 2);
    }
    // The longer prefix is tested first because the shorter one matches it too: "\\?\UNC\server\x"
    // must become "\\server\x", not "UNC\server\x".
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        path.replace(0, 8, L"\\\\");
    } else if (path.rfind(L"\\\\?\\", 0) == 0) {
        path.erase(0, 4);
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return {};
    }
    // "C:\" keeps its separator: "C:" alone would mean that drive's current folder.
    const bool driveRoot = separator == 2 && path[1] == L':';
    return Utf8FromWide(std::wstring_view(path).substr(0, driveRoot ? 3 : separator));
}

std::string ProgramFolder() {
    return Win32ProgramFolder();
}

namespace {

bool IsRegularFile(const std::string& path) {
    const std::wstring longPath = LongPathOf(path);
    if (longPath.empty()) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(longPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

bool IsInstalledProgramFolder(const std::string& folder) {
    if (!IsAcceptableFilePath(folder)) {
        return false;
    }
    // Without this, "C:\Quorvel\bin\" would yield an empty last name instead of "bin".
    std::string_view path = folder;
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) {
        path.remove_suffix(1);
    }
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos) {
        return false;
    }
    // The Windows installer leaves its uninstaller beside the program; a portable copy has none.
    if (IsRegularFile(std::string(path) + "\\" + InstallerUninstallerName)) {
        return true;
    }
    // Windows names ignore case: "BIN" is the same folder.
    std::string name(path.substr(separator + 1));
    // tolower is undefined for negative values, which the bytes of non-ASCII UTF-8 can be as plain
    // char, hence the cast.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    if (name != "bin") {
        return false;
    }
    return IsRegularFile(std::string(path.substr(0, separator)) +
                         "\\share\\applications\\org.example.Quorvel.desktop");
}

} // namespace quorvel
