#pragma once

namespace quorvel {

// Lets one running instance per user through; the lock goes with the process however it ends.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True when this process now holds the lock; false only when another live holder has it.
    virtual bool TryAcquire() = 0;
};

} // namespace quorvel
