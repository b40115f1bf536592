#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace quorvel::win32 {

// The shell's folder dialog, modal over owner: file-system folders only, a status line above the
// tree showing the full path of the folder under the selection (kept as it was for an item with
// no path, such as Computer), opening at the dialog's default place with nothing preselected.
// UTF-16 throughout, so a folder whose name lies outside the ANSI code page comes back whole.
// Gives the chosen folder's path (UTF-8) as the shell gives it, without a trailing backslash but
// for a drive root; nothing when the user cancels or the chosen item has no path.
std::optional<std::string> BrowseForFolder(HWND owner, const std::wstring& title);

// The folder button's choice: the dialog titled "Выберите папку для сохранения", and the folder
// box's new text, the chosen path followed by one backslash whatever it ends with (so a drive
// root gives "C:\\\\"); nothing when the dialog gives no folder.
std::optional<std::string> ChooseSaveFolder(HWND owner);

} // namespace quorvel::win32
