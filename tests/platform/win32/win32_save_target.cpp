/*
 * Backs the shared save cases with the real Win32FileSystem, working in temporary folders of its
 * own. Cases act through Files() and inspect the outcome through standard streams and
 * std::filesystem, so the check does not depend on the code being checked.
 */
#include "platform/win32/win32_file_system.h"
#include "tests/contract/save_target.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace quorvel::test {
namespace {

class Win32SaveTarget final : public SaveTarget {
public:
    FileSystem& Files() override { return files_; }
    std::string Folder() const override { return folder_.withSeparator(); }
    std::string Read(const std::string& path) const override { return ReadBytes(FromUtf8(path)); }
    void Write(const std::string& path, const std::string& bytes) const override {
        std::ofstream(FromUtf8(path), std::ios::binary) << bytes;
    }
    bool Exists(const std::string& path) const override {
        return std::filesystem::exists(FromUtf8(path));
    }
    bool IsFolder(const std::string& path) const override {
        return std::filesystem::is_directory(FromUtf8(path));
    }
    bool IsEmptyFolder(const std::string& path) const override {
        return std::filesystem::is_empty(FromUtf8(path));
    }

private:
    Win32TempFolder folder_;
    Win32TempFolder journalFolder_;
    // Must stay declared after journalFolder_, whose path it needs when built. The journal has a
    // separate folder so that it never counts against IsEmptyFolder on the save folder.
    Win32FileSystem files_{(journalFolder_.path() / L"append.journal").wstring()};
};

} // namespace

std::unique_ptr<SaveTarget> MakeSaveTarget() {
    return std::make_unique<Win32SaveTarget>();
}

} // namespace quorvel::test
