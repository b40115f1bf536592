#pragma once

#include "platform/settings_store.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// One stored setting, declared once: its key, its type, the design state of its control, how
// a stored text is read (and repaired), and how a value is written.
template <typename T> struct SettingValue {
    std::string_view key;
    T design;
    // Nothing when the control keeps its design state: a missing (empty) text, or one that
    // cannot be made a value.
    std::optional<T> (*fromStored)(std::string_view stored);
    std::string (*toStored)(const T& value);
};

// The setting as start-up applies it; nothing leaves the control as it is. A missing key reads
// as the empty text.
template <typename T>
std::optional<T> ReadSetting(SettingsStore& store, const SettingValue<T>& setting) {
    return setting.fromStored(store.Read(setting.key));
}

// Stores the value at once, in the form the program writes.
template <typename T>
void WriteSetting(SettingsStore& store, const SettingValue<T>& setting, const T& value) {
    store.Write(setting.key, setting.toStored(value));
}

} // namespace quorvel
