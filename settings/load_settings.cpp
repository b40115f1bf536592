/*
 * Copies the stored settings into the controls: a missing prefix or transparency leaves its
 * control untouched, while the folder, sounds and note are set on each run.
 */
#include "settings/load_settings.h"

#include "settings/setting_declarations.h"

namespace quorvel {

void LoadSettings(SettingsStore& store, SettingsControls& controls,
                  const std::string& defaultFolderText, int& soundsAtLoad) {
    controls.SetSaveFolderText(ReadSetting(store, PathSaveSetting).value_or(defaultFolderText));

    if (const auto prefix = ReadSetting(store, PrefixSetting)) {
        controls.SetPrefixText(*prefix);
    }

    // A stored "300" arrives here as 255, a stored "abc" as nothing.
    if (const auto transp = ReadSetting(store, TranspSetting)) {
        controls.SetTransparency(*transp);
    }

    soundsAtLoad = ReadSetting(store, SoundsSetting).value_or(SoundsSetting.design);
    controls.SetSoundsValue(soundsAtLoad);

    controls.SetNoteText(ReadSetting(store, NoteSetting).value_or(NoteSetting.design));
}

} // namespace quorvel
