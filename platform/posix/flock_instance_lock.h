#pragma once

#include "platform/instance_lock.h"
#include <string>

namespace quorvel {

// Lets one running instance per user through. An advisory lock on a file in the user's runtime
// folder. The kernel drops it when the holder ends in any way, a kill included, so a dead
// instance never blocks the next start and nothing has to be cleaned up on the way out.
class FlockInstanceLock final : public InstanceLock {
public:
    explicit FlockInstanceLock(std::string path);
    FlockInstanceLock(const FlockInstanceLock&) = delete;
    FlockInstanceLock& operator=(const FlockInstanceLock&) = delete;
    ~FlockInstanceLock() override;

    // True when this process now holds the lock; false only when another live holder has it. A
    // lock file that cannot be made at all (a runtime folder that is missing or not ours) lets the
    // start go on: refusing would keep the program from ever starting.
    bool TryAcquire() override;

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace quorvel
