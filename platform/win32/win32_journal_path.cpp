#include "platform/win32/win32_journal_path.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

namespace quorvel {

std::wstring DefaultWin32AppendJournalPath() {
    PWSTR folder = nullptr;
    const HRESULT result =
        ::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder);
    const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> owned(folder, &::CoTaskMemFree);
    std::wstring path;
    if (SUCCEEDED(result) && folder != nullptr) {
        path = folder;
    } else {
        // A profile without that folder: the temporary one also outlives a reboot on Windows.
        wchar_t temporary[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temporary);
        path.assign(temporary, length <= MAX_PATH ? length : 0);
        while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) {
            path.pop_back();
        }
    }
    if (path.empty()) {
        return {};
    }
    // The folder is absolute already; only the prefix is added, so no name passes through UTF-8.
    if (path.rfind(L"\\\\?\\", 0) != 0) {
        path = path.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + path.substr(2) : L"\\\\?\\" + path;
    }
    return path + L"\\Quorvel\\append.journal";
}

} // namespace quorvel
