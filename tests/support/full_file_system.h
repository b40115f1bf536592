#pragma once

#include <string>

namespace quorvel::test {

// A file system of a few pages, filled up, at `where`, in a mount namespace of the test
// process's own: nothing of it is seen outside the test (children started afterwards see it),
// and it goes with the process. Needs root; mounted() says whether it could be made.
class FullFileSystem {
public:
    explicit FullFileSystem(std::string where);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& where() const { return where_; }

private:
    std::string where_;
    bool mounted_ = false;
};

} // namespace quorvel::test
