#pragma once

#include "core/save_capture.h"
#include "platform/regular_file_bytes.h"

#include <QString>

#include <cstddef>

namespace quorvel {

// A path as the log shows it: quoted, with control characters escaped, so a name that holds
// them cannot drive the terminal.
QString QuotedPath(const QString& path);

// The one line a failed save leaves on standard error: the step, the path and the system's
// words for the error.
QString SaveFailureText(const SaveResult& result);

// Why a skin file was not used.
QString SkinRefusalText(const FileBytes& bytes, std::size_t maxBytes);

} // namespace quorvel
