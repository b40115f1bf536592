#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The folder button's choice as the folder box shows it and "PathSave" stores it: the chosen
// folder's path followed by one separator, whatever the path ends with (a root, which the
// dialogs give with its separator, ends in two); nothing when the dialog gave no folder.
inline std::optional<std::string> SaveFolderText(std::string_view chosenPath, char separator) {
    if (chosenPath.empty()) {
        return std::nullopt;
    }
    std::string text(chosenPath);
    text.push_back(separator);
    return text;
}

} // namespace quorvel
