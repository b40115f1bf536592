/*
 * Finds the running executable's folder and tests a folder for write access, ownership and an
 * installed layout. Failures come back as an empty string or false, and each test answers false
 * for an empty folder, so a failed lookup can be passed straight on.
 */
#include "platform/program_folder.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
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
    // Making a file in a folder takes search permission as well as write.
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool FolderIsOwnedByUser(const std::string& folder) {
    struct stat info {};
    return !folder.empty() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

bool IsInstalledProgramFolder(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    // "/usr/bin/" has become "/usr/bin" here: the last part is "bin", and the desktop entry is
    // looked for under "/usr/share/applications".
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || path.compare(slash + 1, std::string::npos, "bin") != 0) {
        return false;
    }
    const std::string desktopEntry =
        path.substr(0, slash) + "/share/applications/org.example.Quorvel.desktop";
    struct stat info {};
    return ::stat(desktopEntry.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace quorvel
