#pragma once

#include <chrono>

namespace quorvel {

// The wait before the end and the end itself; tests record them instead of dying.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    virtual void Wait(std::chrono::milliseconds duration) = 0;
    // Ends the process at once: no handler of the program runs after it.
    virtual void EndNow() = 0;
};

} // namespace quorvel
