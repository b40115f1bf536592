/*
 * Asks the shell for a known folder's path and converts it to UTF-8, freeing the shell's buffer on
 * every way out.
 */
#include "platform/win32/win32_known_folder.h"

#include "platform/win32/utf16.h"

#include <memory>

namespace quorvel {

std::string KnownFolderUtf8(REFKNOWNFOLDERID folder) {
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(folder, KF_FLAG_CREATE, nullptr, &path);
    const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> owned(path, &::CoTaskMemFree);
    if (FAILED(result) || path == nullptr) {
        return {};
    }
    std::wstring wide(path);
    // The last three characters stay, so a drive root such as "C:\" keeps its separator.
    while (wide.size() > 3 && (wide.back() == L'\\' || wide.back() == L'/')) {
        wide.pop_back();
    }
    return Utf8FromWide(wide);
}

} // namespace quorvel
