#include "platform/win32/win32_system_clock.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace quorvel {
namespace {

// The reading is the local time of GetLocalTime, field by field; two readings around it
// bracket it (a change of the minute in between is retried).
TEST(Win32SystemClockTest, ReadsTheLocalTimeFieldByField) {
    Win32SystemClock clock;
    for (int attempt = 0; attempt < 5; ++attempt) {
        SYSTEMTIME before{};
        ::GetLocalTime(&before);
        const ClockReading now = clock.Now();
        SYSTEMTIME after{};
        ::GetLocalTime(&after);
        if (before.wMinute != after.wMinute) {
            continue;
        }
        EXPECT_EQ(now.year, before.wYear);
        EXPECT_EQ(now.month, before.wMonth);
        EXPECT_EQ(now.day, before.wDay);
        EXPECT_EQ(now.hour, before.wHour);
        EXPECT_EQ(now.minute, before.wMinute);
        EXPECT_GE(now.second, before.wSecond);
        EXPECT_LE(now.second, after.wSecond);
        EXPECT_GE(now.month, 1);
        EXPECT_LE(now.month, 12);
        return;
    }
    FAIL() << "the minute changed on every attempt";
}

} // namespace
} // namespace quorvel
