/*
 * Takes all six fields from one GetLocalTime call, so they belong to the same moment.
 */
#include "platform/win32/win32_system_clock.h"

#include <windows.h>

namespace quorvel {

ClockReading Win32SystemClock::Now() {
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

} // namespace quorvel
