#pragma once

#include <array>
#include <string_view>

namespace quorvel {

// The capture window's keyboard shortcuts, the same in every front end. Each has Ctrl, Alt or a
// function key, so none types a character into the name box.
enum class WindowKeyRole {
    Save,
    SettingsPanel,
    NotePad,
    ClearName,
    PasteName,
    HomePage,
    Close,
    SourceOption,
    FolderModeBox,
    About,
    Sounds,
    ChooseFolder,
    FocusPrefix,       // takes the focus to the prefix box while the panel shows it
    FocusTransparency, // likewise the transparency bar
};

struct KeyChord {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    // A printable key as its ASCII character ('S', ',', '1'), or a function key as 0 with
    // functionKey 1..12.
    char key = 0;
    int functionKey = 0;
};

struct WindowKey {
    WindowKeyRole role = WindowKeyRole::Save;
    KeyChord chord;
};

inline constexpr std::array WindowKeys{
    WindowKey{WindowKeyRole::Save, {true, false, false, 'S', 0}},
    WindowKey{WindowKeyRole::SettingsPanel, {true, false, false, ',', 0}},
    WindowKey{WindowKeyRole::NotePad, {true, false, false, 'N', 0}},
    WindowKey{WindowKeyRole::ClearName, {true, false, false, 'L', 0}},
    WindowKey{WindowKeyRole::PasteName, {true, true, false, 'V', 0}},
    WindowKey{WindowKeyRole::HomePage, {false, false, false, 0, 1}},
    WindowKey{WindowKeyRole::Close, {true, false, false, 'W', 0}},
    WindowKey{WindowKeyRole::SourceOption, {true, false, false, '1', 0}},
    WindowKey{WindowKeyRole::FolderModeBox, {true, false, false, '2', 0}},
    WindowKey{WindowKeyRole::About, {false, true, false, 0, 1}},
    WindowKey{WindowKeyRole::Sounds, {true, false, false, 'M', 0}},
    WindowKey{WindowKeyRole::ChooseFolder, {true, false, false, 'O', 0}},
    WindowKey{WindowKeyRole::FocusPrefix, {false, false, true, 'P', 0}},
    WindowKey{WindowKeyRole::FocusTransparency, {false, false, true, 'T', 0}},
};

// The chord of a role.
constexpr KeyChord KeyOf(WindowKeyRole role) {
    for (const WindowKey& key : WindowKeys) {
        if (key.role == role) {
            return key.chord;
        }
    }
    return {};
}

} // namespace quorvel
