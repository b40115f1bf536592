/*
 * Mounts a 64k tmpfs at the given path in a private mount namespace and writes to it until a write
 * fails. Any setup step that fails leaves mounted_ false, and the destructor then unmounts
 * nothing.
 */
#include "tests/support/full_file_system.h"

#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>

namespace quorvel::test {

FullFileSystem::FullFileSystem(std::string where) : where_(std::move(where)) {
    // unshare alone keeps shared propagation, so the tree is made private before the tmpfs could
    // reach the parent namespace.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return;
    }
    std::filesystem::create_directories(where_);
    if (::mount("quorvel-full", where_.c_str(), "tmpfs", 0, "size=64k") != 0) {
        return;
    }
    mounted_ = true;
    std::ofstream filler(where_ + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Flushing each block makes a lack of space end the loop.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
           filler.flush()) {
    }
}

FullFileSystem::~FullFileSystem() {
    if (mounted_) {
        ::umount2(where_.c_str(), MNT_DETACH);
    }
}

} // namespace quorvel::test
