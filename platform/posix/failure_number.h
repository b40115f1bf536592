#pragma once

#include "platform/file_system.h"

namespace quorvel {

// Maps an errno value onto the save's failure causes: the errors the design numbers 76 (path not
// found) give FolderMissing, those it numbers 52 (bad file name) give BadName.
SaveFailure FailureFromErrno(int error);

} // namespace quorvel
