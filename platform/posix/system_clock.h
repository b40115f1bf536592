/*
 * Declares the final Clock whose readings come from its Now().
 */
#pragma once

#include "platform/clock.h"

namespace quorvel {

class SystemClock final : public Clock {
public:
    ClockReading Now() override;
};

} // namespace quorvel
