#pragma once

namespace quorvel {

// One reading of the local wall clock, as fields.
struct ClockReading {
    int year = 0;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;  // 0..23
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockReading Now() = 0;
};

} // namespace quorvel
