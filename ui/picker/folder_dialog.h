#pragma once

#include <QString>

class QWidget;

namespace quorvel {

// The folder dialog as the main window sees it, so that its tests can script the answer.
class FolderDialog {
public:
    virtual ~FolderDialog() = default;
    // The chosen folder's path, or the empty text when the user cancels.
    virtual QString Browse(QWidget* owner, const QString& title, const QString& initialFolder) = 0;
};

} // namespace quorvel
