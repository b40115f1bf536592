#pragma once

#include "platform/file_system.h"

namespace quorvel {

// Appends only to files on a disk, never opens a device or a stream for a name, and reaches
// paths beyond MAX_PATH. A failed append takes its partial record back out.
class Win32FileSystem final : public FileSystem {
public:
    FileStatus AppendDurably(const std::string& path,
                             std::span<const std::string_view> pieces) override;
    FileStatus MakeFolder(const std::string& path) override;
    FileStatus MoveNoReplace(const std::string& from, const std::string& to) override;
};

} // namespace quorvel
