#pragma once

#include <string_view>

namespace quorvel {

// The store's address: application "Quorvel", section "Settings".
inline constexpr std::string_view SettingsApplication = "Quorvel";
inline constexpr std::string_view SettingsSection = "Settings";

// The five keys. Every value is a text; a missing key and an empty text are one case.
inline constexpr std::string_view KeyPathSave = "PathSave"; // save folder, ending with "/"
inline constexpr std::string_view KeyPrefix = "Prefix";     // the whole prefix box text
inline constexpr std::string_view KeyTransp = "Transp";     // opacity 32..255, decimal
inline constexpr std::string_view KeySounds = "Sounds";     // Check4's value: "0", "1" (or "2")
inline constexpr std::string_view KeyNote = "Note";         // the note pad, lines ending CR LF

// The controls' design states, which a missing value leaves in place.
inline constexpr std::string_view DesignPrefix = "Text-";
inline constexpr int DesignTransp = 255;
inline constexpr int MinTransp = 32;

} // namespace quorvel
