/*
 * Answers Now() from the local time, keeping no state.
 */
#pragma once

#include "platform/clock.h"

namespace quorvel {

class Win32SystemClock final : public Clock {
public:
    ClockReading Now() override;
};

} // namespace quorvel
