#include "ui/win32/picker/folder_picker.h"

#include "platform/win32/utf16.h"
#include "platform/win32/win32_com_apartment.h"
#include "platform/win32/win32_log.h"
#include "ui/logic/save_folder_text.h"

#include <shlobj.h>

#include <memory>
#include <vector>

namespace quorvel::win32 {
namespace {

// A path can be longer than MAX_PATH; the shell writes at most this many characters.
constexpr DWORD PathCapacity = 32768;

struct ItemListFree {
    void operator()(ITEMIDLIST* list) const { ::CoTaskMemFree(list); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ItemListFree>;

// The item's file-system path, or nothing for an item that has none.
std::optional<std::wstring> PathOf(PCIDLIST_ABSOLUTE item) {
    std::vector<wchar_t> path(PathCapacity, L'\0');
    if (item == nullptr ||
        ::SHGetPathFromIDListEx(item, path.data(), PathCapacity, GPFIDL_DEFAULT) == FALSE ||
        path[0] == L'\0') {
        return std::nullopt;
    }
    return std::wstring(path.data());
}

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM /*data*/) {
    if (message == BFFM_SELCHANGED) {
        // The status line follows the selection; an item without a path leaves it as it is.
        if (const auto path = PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam))) {
            ::SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path->c_str()));
        }
    }
    return 0;
}

} // namespace

std::optional<std::string> BrowseForFolder(HWND owner, const std::wstring& title) {
    const ComApartment com;
    if (!com.Joined()) {
        Log("quorvel.ui", "COM is multithreaded on this thread; the folder dialog may not work",
            LogLevel::Warning);
    }
    std::vector<wchar_t> displayName(MAX_PATH, L'\0');
    BROWSEINFOW request{};
    request.hwndOwner = owner;
    request.pidlRoot = nullptr; // the tree starts at the desktop
    request.pszDisplayName = displayName.data();
    request.lpszTitle = title.c_str();
    // The classic dialog: the newer style has no status line.
    request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    request.lpfn = &BrowseCallback;
    request.lParam = 0; // nothing preselected: the dialog's default place
    const ItemList chosen(::SHBrowseForFolderW(&request));
    if (chosen == nullptr) {
        Log("quorvel.ui", "folder dialog cancelled");
        return std::nullopt;
    }
    const auto path = PathOf(chosen.get());
    if (!path) {
        Log("quorvel.ui", "the chosen item has no folder path");
        return std::nullopt;
    }
    std::string utf8 = Utf8FromWide(*path);
    Log("quorvel.ui", "folder chosen: " + utf8);
    return utf8;
}

std::optional<std::string> ChooseSaveFolder(HWND owner) {
    const auto path = BrowseForFolder(owner, L"Выберите папку для сохранения");
    return path ? SaveFolderText(*path, '\\') : std::nullopt;
}

} // namespace quorvel::win32
