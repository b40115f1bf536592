#pragma once

#include "platform/beeper.h"

namespace quorvel {

// The system's default sound, as the desktop plays it for an error.
class Win32Beeper final : public Beeper {
public:
    void Beep() override;
};

} // namespace quorvel
