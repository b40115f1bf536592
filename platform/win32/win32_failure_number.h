#pragma once

#include "platform/file_system.h"

namespace quorvel {

// Maps a Windows error code (GetLastError) onto the save's failure numbers.
FileFailure FailureFromWin32Error(unsigned long error);

} // namespace quorvel
