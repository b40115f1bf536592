/*
 * Queues the system's default sound; MessageBeep returns before it has played.
 */
#include "platform/win32/win32_beeper.h"

#include <windows.h>

namespace quorvel {

void Win32Beeper::Beep() {
    ::MessageBeep(MB_OK);
}

} // namespace quorvel
