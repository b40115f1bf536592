#pragma once

#include "settings/setting_value.h"
#include "settings/setting_values.h"

#include <string>
#include <string_view>

namespace quorvel {

// The section of the per-user store that holds the five settings.
inline constexpr std::string_view SettingsSection = "Settings";

namespace setting_text {

inline std::optional<std::string> UnlessEmpty(std::string_view stored) {
    return stored.empty() ? std::nullopt : std::optional<std::string>(stored);
}
inline std::string AsIs(const std::string& value) {
    return value;
}
inline std::string Decimal(const int& value) {
    return std::to_string(value);
}

} // namespace setting_text

// The save folder, ending with "/"; while empty the save goes to the default folder.
inline const SettingValue<std::string> PathSaveSetting{"PathSave", "", setting_text::UnlessEmpty,
                                                       setting_text::AsIs};

// The whole prefix box text. An empty prefix cannot be kept: it reads as the design text.
inline const SettingValue<std::string> PrefixSetting{"Prefix", "Text-", setting_text::UnlessEmpty,
                                                     setting_text::AsIs};

// The window's opacity, 32..255 in decimal; 255 is opaque and leaves the window not layered.
inline const SettingValue<int> TranspSetting{"Transp", DesignTransp, TranspFromText,
                                             setting_text::Decimal};

// The sounds box's value: 0 off, 1 on, 2 the greyed state (off). Anything else reads as 0.
inline const SettingValue<int> SoundsSetting{
    "Sounds", 0, [](std::string_view stored) { return std::optional<int>(SoundsFromText(stored)); },
    setting_text::Decimal};

// The note pad; the pad holds "\n" line breaks, the store CR LF.
inline const SettingValue<std::string> NoteSetting{
    "Note", "",
    [](std::string_view stored) { return std::optional<std::string>(NoteFromStored(stored)); },
    [](const std::string& note) {
        return NoteToStored(note);
    }};

} // namespace quorvel
