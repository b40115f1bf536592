/*
 * A folder dialog's answer becomes the folder box's text, or nullopt.
 */
#include "ui/picker/choose_save_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace quorvel {

QString SaveFolderDialogTitle() {
    return QCoreApplication::translate("quorvel::ChooseSaveFolder",
                                       "Выберите папку для сохранения");
}

std::optional<QString> ChooseSaveFolder(QWidget* owner, FolderDialog& dialog) {
    const QString path = dialog.Browse(owner, SaveFolderDialogTitle(), QString());
    // Tested before the separator is added, or a cancelled dialog would give a lone separator.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path + QDir::separator();
}

} // namespace quorvel
