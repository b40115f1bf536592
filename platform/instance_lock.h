#pragma once

namespace quorvel {

// Lets only one running instance per user through. A lock left by a dead process is taken over.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True when this process now holds the lock; false when another live instance holds it.
    virtual bool TryAcquire() = 0;
};

} // namespace quorvel
