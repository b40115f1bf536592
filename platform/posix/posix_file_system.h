#pragma once

#include "platform/file_system.h"

namespace quorvel {

class PosixFileSystem final : public FileSystem {
public:
    FileStatus AppendDurably(const std::string& path,
                             std::span<const std::string_view> pieces) override;
    FileStatus MakeFolder(const std::string& path) override;
    FileStatus MoveNoReplace(const std::string& from, const std::string& to) override;
};

} // namespace quorvel
