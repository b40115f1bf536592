#pragma once

#include "platform/instance_lock.h"

#include <QLockFile>
#include <QString>

namespace quorvel {

// A lock file in the user's runtime folder; QLockFile takes over a lock whose process is gone.
class LockFileInstanceLock final : public InstanceLock {
public:
    explicit LockFileInstanceLock(const QString& path);
    bool TryAcquire() override;

    // quorvel.lock in QStandardPaths::RuntimeLocation.
    static QString DefaultPath();

private:
    QLockFile lock_;
};

} // namespace quorvel
