/*
 * Supplies the save contract tests with the POSIX file system over temporary folders, a new pair
 * for each target made.
 */
#include "platform/posix/posix_file_system.h"
#include "tests/contract/save_target.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace quorvel::test {
namespace {

class PosixSaveTarget final : public SaveTarget {
public:
    FileSystem& Files() override { return files_; }
    std::string Folder() const override { return folder_.withSeparator(); }
    std::string Read(const std::string& path) const override { return ReadFileBytes(path); }
    void Write(const std::string& path, const std::string& bytes) const override {
        WriteFileBytes(path, bytes);
    }
    bool Exists(const std::string& path) const override { return PathExists(path); }
    // The qualifier is needed: a bare IsFolder would find this member first and call itself
    // without end.
    bool IsFolder(const std::string& path) const override { return test::IsFolder(path); }
    bool IsEmptyFolder(const std::string& path) const override {
        return std::filesystem::is_empty(path);
    }

private:
    TempFolder folder_;
    TempFolder state_; // the append journal's, apart from the save folder
    // Declared after state_ because its initialiser reads that folder's path; it is also destroyed
    // before both folders.
    PosixFileSystem files_{state_.path() + "/Quorvel/append.journal"};
};

} // namespace

std::unique_ptr<SaveTarget> MakeSaveTarget() {
    return std::make_unique<PosixSaveTarget>();
}

} // namespace quorvel::test
