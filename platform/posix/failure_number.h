#pragma once

#include "platform/file_system.h"

namespace quorvel {

// Maps an errno value onto the save's failure numbers.
FileFailure FailureFromErrno(int error);

} // namespace quorvel
