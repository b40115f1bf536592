#include "settings/load_settings.h"

#include "settings/setting_keys.h"
#include "settings/setting_values.h"

namespace quorvel {

void LoadSettings(Settings& settings, SettingsControls& controls,
                  const std::string& defaultFolderText, int& soundsAtLoad) {
    const std::string pathSave = settings.ReadSetting(KeyPathSave);
    controls.SetSaveFolderText(pathSave.empty() ? defaultFolderText : pathSave);

    if (const std::string prefix = settings.ReadSetting(KeyPrefix); !prefix.empty()) {
        controls.SetPrefixText(prefix);
    }

    if (const auto transp = TranspFromText(settings.ReadSetting(KeyTransp))) {
        controls.SetTransparency(*transp);
    }

    soundsAtLoad = SoundsFromText(settings.ReadSetting(KeySounds));
    controls.SetSoundsValue(soundsAtLoad);

    controls.SetNoteText(NoteFromStored(settings.ReadSetting(KeyNote)));
}

} // namespace quorvel
