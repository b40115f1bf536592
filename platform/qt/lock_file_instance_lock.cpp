#include "platform/qt/lock_file_instance_lock.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel {

LockFileInstanceLock::LockFileInstanceLock(const QString& path) : lock_(path) {
    // A live instance never goes stale; only a dead owner's lock may be taken over.
    lock_.setStaleLockTime(0);
}

bool LockFileInstanceLock::TryAcquire() {
    return lock_.tryLock(0);
}

QString LockFileInstanceLock::DefaultPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder + QStringLiteral("/quorvel.lock");
}

} // namespace quorvel
