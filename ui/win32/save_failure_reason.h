#pragma once

#include <string>

namespace quorvel::win32 {

// The system's words for a Win32 error (GetLastError's numbers, as the file system reports
// them), UTF-8, without the line break Windows ends them with; empty for 0.
std::string SaveFailureReason(int error);

} // namespace quorvel::win32
