#pragma once

#include "ui/picker/folder_dialog.h"

#include <QString>

#include <optional>

class QWidget;

namespace quorvel {

// The title of the save folder's dialog: "Выберите папку для сохранения".
QString SaveFolderDialogTitle();

// The folder button's choice: asks the dialog, opening at its default place, and gives the
// folder box's new text, the chosen path followed by one separator whatever it ends with (so the
// root gives "//"); nothing when the dialog gives no folder.
std::optional<QString> ChooseSaveFolder(QWidget* owner, FolderDialog& dialog);

} // namespace quorvel
