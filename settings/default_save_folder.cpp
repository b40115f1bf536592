#include "settings/default_save_folder.h"

#include "platform/posix/program_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel {

std::string DefaultSaveFolderText(const std::string& programFolder) {
    std::string folder = programFolder;
    if (!FolderIsWritable(folder)) {
        // A fresh account may have no documents folder yet: the home folder always exists.
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
        if (!FolderIsWritable(folder)) {
            folder = QDir::homePath().toStdString();
        }
    }
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace quorvel
