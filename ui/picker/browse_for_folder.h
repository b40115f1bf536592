#pragma once

#include "ui/picker/folder_dialog.h"

#include <QString>

class QWidget;

namespace quorvel {

// Qt's own folder dialog, modal over the owner: folders only, opening in the initial folder or,
// when that is empty, at the dialog's default place. A status line (objectName "statusLine")
// above the folder view shows the full path of the folder under the selection. Gives the chosen
// folder's path without a trailing separator (the root stays "/"), or the empty text when the
// user cancels.
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder);

class QtFolderDialog final : public FolderDialog {
public:
    QString Browse(QWidget* owner, const QString& title, const QString& initialFolder) override {
        return BrowseForFolder(owner, title, initialFolder);
    }
};

} // namespace quorvel
