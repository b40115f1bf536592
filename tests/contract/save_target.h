#pragma once

#include "platform/file_system.h"

#include <memory>
#include <string>

namespace quorvel::test {

// One platform's FileSystem over a fresh save folder on the real file system, and the few file
// steps a test of the save needs to look at what it did. Each test executable links exactly one
// MakeSaveTarget, so the same contract cases run against each platform's implementation.
class SaveTarget {
public:
    SaveTarget() = default;
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;
    SaveTarget(SaveTarget&&) = delete;
    SaveTarget& operator=(SaveTarget&&) = delete;
    virtual ~SaveTarget() = default;

    virtual FileSystem& Files() = 0;
    // The save folder's text, UTF-8, ending with the platform's separator.
    virtual std::string Folder() const = 0;
    // What a path under the save folder holds; "" when it cannot be read.
    virtual std::string Read(const std::string& path) const = 0;
    virtual void Write(const std::string& path, const std::string& bytes) const = 0;
    virtual bool Exists(const std::string& path) const = 0;
    virtual bool IsFolder(const std::string& path) const = 0;
    virtual bool IsEmptyFolder(const std::string& path) const = 0;
};

std::unique_ptr<SaveTarget> MakeSaveTarget();

} // namespace quorvel::test
