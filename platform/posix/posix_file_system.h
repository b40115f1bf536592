#pragma once

#include "platform/file_system.h"

namespace quorvel {

class PosixFileSystem final : public FileSystem {
public:
    FileStatus AppendDurably(const std::string& path, std::string_view bytes) override;
    FileStatus MakeFolder(const std::string& path) override;
    FileStatus MoveNoReplace(const std::string& from, const std::string& to) override;
};

} // namespace quorvel
