/*
 * Turns the dialog's answer into the text for the folder box, or into nothing.
 */
#include "ui/picker/choose_save_folder.h"

#include "ui/logic/save_folder_text.h"

#include <QCoreApplication>
#include <QDir>

namespace quorvel {

QString SaveFolderDialogTitle() {
    return QCoreApplication::translate("quorvel::ChooseSaveFolder",
                                       "Выберите папку для сохранения");
}

std::optional<QString> ChooseSaveFolder(QWidget* owner, FolderDialog& dialog) {
    const QString path = dialog.Browse(owner, SaveFolderDialogTitle(), QString());
    // The path goes through UTF-8 both ways, so non-Latin folder names survive; only the separator
    // is narrowed to one char.
    const std::optional<std::string> text =
        SaveFolderText(path.toStdString(), QDir::separator().toLatin1());
    if (!text) {
        return std::nullopt;
    }
    return QString::fromStdString(*text);
}

} // namespace quorvel
