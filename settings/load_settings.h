#pragma once

#include "platform/settings_store.h"

#include <string>

namespace quorvel {

// The controls that start-up fills from the store. Each setter raises the control's own Change
// or Click handling when the value differs, nested, as the controls do for any change.
class SettingsControls {
public:
    virtual ~SettingsControls() = default;
    virtual void SetSaveFolderText(const std::string& text) = 0; // the save folder box
    virtual void SetPrefixText(const std::string& text) = 0;     // the prefix box
    virtual void SetTransparency(int alpha) = 0;                 // the transparency bar
    virtual void SetSoundsValue(int value) = 0;                  // the sounds box: 0, 1 or 2
    virtual void SetNoteText(const std::string& text) = 0;       // the note pad
};

// Reads the five settings once, in their fixed order, and applies them. soundsAtLoad is the
// main window's SoundsAtLoad, set before the sounds box so that the click start-up causes stays
// silent.
void LoadSettings(SettingsStore& store, SettingsControls& controls,
                  const std::string& defaultFolderText, int& soundsAtLoad);

} // namespace quorvel
