#pragma once

#include <string>

namespace quorvel::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // The folder's path without a trailing separator.
    const std::string& path() const { return path_; }
    // The folder's path with the trailing separator, as the save folder text holds it.
    std::string withSeparator() const { return path_ + "/"; }

private:
    std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
// The number of open file descriptors of this process.
int OpenDescriptorCount();

} // namespace quorvel::test
