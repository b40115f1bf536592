#include "platform/posix/program_folder.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace quorvel {

std::string ProgramFolder() {
    // realpath resolves every link on the way, the executable's own included.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath("/proc/self/exe", nullptr),
                                                     &std::free);
    if (!real) {
        return {};
    }
    std::string path(real.get());
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool FolderIsWritable(const std::string& folder) {
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace quorvel
