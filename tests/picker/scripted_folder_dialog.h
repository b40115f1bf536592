#pragma once

#include "ui/picker/folder_dialog.h"

#include <QString>

namespace quorvel::test {

// Answers every dialog with the scripted path (the empty text is a cancel) and records how it
// was asked.
class ScriptedFolderDialog final : public FolderDialog {
public:
    explicit ScriptedFolderDialog(QString scripted = QString()) : answer(std::move(scripted)) {}

    QString Browse(QWidget* owner, const QString& title, const QString& initialFolder) override {
        ++calls;
        lastOwner = owner;
        lastTitle = title;
        lastInitialFolder = initialFolder;
        return answer;
    }

    QString answer;
    int calls = 0;
    QWidget* lastOwner = nullptr;
    QString lastTitle;
    QString lastInitialFolder;
};

} // namespace quorvel::test
