#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The per-user store of one section of text values. Missing keys read as empty text;
// a failing store reads empty and drops writes, it never throws.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string Read(std::string_view key) = 0;
    // Stores at once (no cache, no batching).
    virtual void Write(std::string_view key, std::string_view value) = 0;
};

} // namespace quorvel
