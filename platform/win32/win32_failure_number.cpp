#include "platform/win32/win32_failure_number.h"

#include <windows.h>

namespace quorvel {

SaveFailure FailureFromWin32Error(unsigned long error) {
    switch (error) {
    case ERROR_SUCCESS:
        return SaveFailure::None;
    case ERROR_FILE_NOT_FOUND: // as ENOENT on the POSIX side
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return SaveFailure::FolderMissing;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER:
        return SaveFailure::BadName;
    default:
        return SaveFailure::Other;
    }
}

} // namespace quorvel
