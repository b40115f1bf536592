#pragma once

#include "core/save_capture.h"

namespace quorvel {

// What the save log says of a save: the request in its debug messages, and its outcome, a
// failure as a warning with the step, the path and the system's words.
void LogSaveRequest(const SaveRequest& request);
void LogSaveResult(const SaveResult& result);

} // namespace quorvel
