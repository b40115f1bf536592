/*
 * Turns an errno value into a save failure cause through one stateless switch.
 */
#include "platform/posix/failure_number.h"

#include <cerrno>

namespace quorvel {

SaveFailure FailureFromErrno(int error) {
    switch (error) {
    case 0:
        return SaveFailure::None;
    case ENOENT:
    case ENOTDIR:
        return SaveFailure::FolderMissing;
    case EINVAL:
    case EILSEQ:
    case ENAMETOOLONG:
        return SaveFailure::BadName;
    // EACCES, ENOSPC and also EISDIR land here, so OpenFailure picks BadName for a folder itself.
    default:
        return SaveFailure::Other;
    }
}

} // namespace quorvel
