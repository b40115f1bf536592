/*
 * Builds the lock file's path in the runtime folder, or in the temporary folder when Qt names no
 * runtime folder.
 */
#include "platform/qt/instance_lock_path.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel {

std::string InstanceLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return (folder + QStringLiteral("/quorvel.lock")).toStdString();
}

} // namespace quorvel
