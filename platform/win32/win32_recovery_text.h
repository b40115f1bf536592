#pragma once

#include "platform/win32/win32_append_journal.h"

#include <string>

namespace quorvel {

// One line of UTF-8 about what a recovery did, for the log: the path without its \\?\ prefix,
// control characters escaped so that they cannot drive a terminal, the error as Windows words it.
std::string DescribeWin32Recovery(const Win32JournalRecovery& recovery);
// The journal's path as the log shows it, quoted, without the \\?\ prefix.
std::string DescribeWin32JournalPath(const std::wstring& path);
// ": <the OS's words> (error N)", or empty for 0.
std::string DescribeWin32Error(DWORD error);

} // namespace quorvel
