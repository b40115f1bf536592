#pragma once

#include "platform/win32/win32_log_rules.h"

#include <string_view>

namespace quorvel::win32 {

// The Windows program's log, switched as on Linux: QT_LOGGING_RULES names what to hear, e.g.
//   set QT_LOGGING_RULES=quorvel.*.debug=true
// with the Linux program's categories (quorvel.save, quorvel.sound, quorvel.clipboard,
// quorvel.settings, quorvel.ui, quorvel.process). Each message is one line "<category>: <text>"
// in UTF-8, appended to the file QUORVEL_LOG_FILE names, else written to standard error (a GUI
// program started from a console has none, and then the line is dropped). Both variables are
// read once, at the first message. Writing the log never fails a caller.
bool LogEnabled(std::string_view category, LogLevel level = LogLevel::Debug);
void Log(std::string_view category, std::string_view text, LogLevel level = LogLevel::Debug);

} // namespace quorvel::win32
