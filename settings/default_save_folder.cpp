#include "settings/default_save_folder.h"

#include "platform/program_folder.h"
#include "platform/qt/log_category.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvel {
namespace {

bool IsBuildTree(const std::string& folder) {
    return !folder.empty() && QFileInfo(QString::fromStdString(folder) + QLatin1Char('/') +
                                        QLatin1String(BuildTreeMarkerName))
                                  .isFile();
}

// Run as root, an installed program's /usr/bin is writable: ownership and the installed tree
// tell a folder of the user's own from a system one.
bool IsUsersOwnFolder(const std::string& folder) {
    return !IsInstalledProgramFolder(folder) && !IsBuildTree(folder) &&
           FolderIsOwnedByUser(folder) && FolderIsWritable(folder);
}

std::string DocumentsOrHome() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A fresh account may have no documents folder yet.
    if (!documents.isEmpty() && QDir().mkpath(documents) &&
        FolderIsWritable(documents.toStdString())) {
        return documents.toStdString();
    }
    const QString home = QDir::homePath();
    qCWarning(settingsLog).noquote()
        << "cannot make the documents folder" << documents << "; texts are saved in" << home;
    return home.toStdString();
}

} // namespace

std::string DefaultSaveFolderText(const std::string& programFolder) {
    std::string folder = IsUsersOwnFolder(programFolder) ? programFolder : DocumentsOrHome();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace quorvel
