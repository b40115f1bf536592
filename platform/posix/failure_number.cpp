/*
 * Groups errno values into the few failures a save reports; unlisted ones become Other, so callers
 * keep the raw number too.
 */
#include "platform/posix/failure_number.h"

#include <cerrno>

namespace quorvel {

FileFailure FailureFromErrno(int error) {
    switch (error) {
    case 0:
        return FileFailure::None;
    case ENOENT:
    case ENOTDIR:
        return FileFailure::PathNotFound;
    case EINVAL:
    case EILSEQ:
    case ENAMETOOLONG:
        return FileFailure::BadFileName;
    default:
        return FileFailure::Other;
    }
}

} // namespace quorvel
