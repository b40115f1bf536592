#pragma once

#include <string>

namespace quorvel {

// quorvel.lock in the user's runtime folder (QStandardPaths::RuntimeLocation).
std::string InstanceLockPath();

} // namespace quorvel
