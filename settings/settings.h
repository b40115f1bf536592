#pragma once

#include "platform/settings_store.h"

#include <string>
#include <string_view>

namespace quorvel {

// The program's only door to the store: one section, text values, each write at once.
class Settings {
public:
    explicit Settings(SettingsStore& store) : store_(store) {}

    // The empty text when the key is missing.
    std::string ReadSetting(std::string_view key) { return store_.Read(key); }
    void WriteSetting(std::string_view key, std::string_view text) { store_.Write(key, text); }

private:
    SettingsStore& store_;
};

} // namespace quorvel
