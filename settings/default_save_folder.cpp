#include "settings/default_save_folder.h"

#include "platform/program_folder.h"
#include "platform/regular_file_bytes.h"
#include "platform/user_folders.h"

namespace quorvel {
namespace {

#ifdef _WIN32
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

bool IsBuildTree(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    // A regular file of that name is all it takes: its content is not read.
    const ReadRefusal found =
        ReadRegularFileBytes(folder + Separator + BuildTreeMarkerName, 0).refusal;
    return found != ReadRefusal::Missing && found != ReadRefusal::NotRegular;
}

// Run as root, an installed program's /usr/bin is writable: ownership and the installed tree
// tell a folder of the user's own from a system one.
bool IsUsersOwnFolder(const std::string& folder) {
    return !IsInstalledProgramFolder(folder) && !IsBuildTree(folder) &&
           FolderIsOwnedByUser(folder) && FolderIsWritable(folder);
}

std::string DocumentsOrHome(const std::function<void(const std::string&)>& warn) {
    std::string documents = DocumentsFolder();
    // A fresh account may have no documents folder yet.
    if (!documents.empty() && MakeFolderPath(documents) && FolderIsWritable(documents)) {
        return documents;
    }
    std::string home = HomeFolder();
    if (warn) {
        warn("cannot make the documents folder " + documents + "; texts are saved in " + home);
    }
    return home;
}

} // namespace

std::string DefaultSaveFolderText(const std::string& programFolder,
                                  const std::function<void(const std::string&)>& warn) {
    std::string folder = IsUsersOwnFolder(programFolder) ? programFolder : DocumentsOrHome(warn);
    if (folder.empty() || (folder.back() != Separator && folder.back() != '/')) {
        folder += Separator;
    }
    return folder;
}

} // namespace quorvel
