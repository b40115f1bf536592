/*
 * Works out the user's home and documents folders from the environment and user-dirs.dirs, and
 * creates folder paths. Both lookups end in Cleaned, so a caller gets the same spelling however
 * the variable or the file wrote the path. Nothing is cached: each lookup reads its sources again.
 */
#include "platform/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace quorvel {
namespace {

// Unset and empty variables both give an empty string, so callers need only one test for their
// fallback.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Without doubled or trailing slashes and "." parts, as QDir::cleanPath gives a plain path.
std::string Cleaned(const std::string& path) {
    // The root slash goes in first because the loop drops empty parts: "/home//ann/./" gives
    // "/home/ann". A ".." part is kept.
    std::string out = path.starts_with('/') ? "/" : "";
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string_view part = std::string_view(path).substr(at, slash - at);
        if (!part.empty() && part != ".") {
            if (!out.empty() && out.back() != '/') {
                out += '/';
            }
            out += part;
        }
        at = slash + 1;
    }
    return out.empty() ? "." : out;
}

// XDG_DOCUMENTS_DIR="$HOME/..." from user-dirs.dirs, the way Qt reads the line.
std::string UserDirsDocuments(const std::string& home) {
    std::string config = Variable("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = home + "/.config";
    }
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    constexpr std::string_view Key = "XDG_DOCUMENTS_DIR=";
    // The first usable line wins; an empty or relative value is passed over and the search goes
    // on.
    while (std::getline(file, line)) {
        if (!line.starts_with(Key)) {
            continue;
        }
        std::string value = line.substr(Key.size());
        if (value.size() > 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.starts_with("$HOME")) {
            return home + value.substr(5);
        }
        if (value.size() > 1 && value.front() == '/') {
            return value;
        }
    }
    return {};
}

} // namespace

std::string HomeFolder() {
    const std::string home = Variable("HOME");
    return Cleaned(home.empty() ? "/" : home);
}

std::string DocumentsFolder() {
    const std::string home = HomeFolder();
    const std::string listed = UserDirsDocuments(home);
    return Cleaned(listed.empty() ? home + "/Documents" : listed);
}

bool MakeFolderPath(const std::string& folder) {
    struct stat info {};
    if (folder.empty()) {
        return false;
    }
    if (::stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    // Starts past the root slash: "/a/b" makes "/a", then "/a/b", where find gives npos and substr
    // takes the whole path.
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        // EEXIST also covers a folder another process made meanwhile, but a plain file gives it
        // too, hence the last stat.
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (at == std::string::npos) {
            break;
        }
    }
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace quorvel
