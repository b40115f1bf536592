#pragma once

namespace quorvel {

// The desktop's standard beep: the only failure report of a save.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep() = 0;
};

} // namespace quorvel
