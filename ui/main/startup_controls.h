#pragma once

#include "settings/load_settings.h"
#include "ui/main/note_panel.h"
#include "ui/main/settings_panel.h"

#include <QString>

namespace quorvel {

// What start-up's LoadSettings fills: the settings panel's values and the note, held by the two
// parts until they are built.
class StartupControls final : public SettingsControls {
public:
    StartupControls(SettingsPanel& panel, NotePanel& notes) : panel_(panel), notes_(notes) {}

    void SetSaveFolderText(const std::string& text) override {
        panel_.SetSaveFolderText(QString::fromStdString(text));
    }
    void SetPrefixText(const std::string& text) override {
        panel_.SetPrefixText(QString::fromStdString(text));
    }
    void SetTransparency(int alpha) override { panel_.SetTransparency(alpha); }
    void SetSoundsValue(int value) override { panel_.SetSoundsValue(value); }
    void SetNoteText(const std::string& text) override { notes_.SetNoteAsRead(text); }

private:
    SettingsPanel& panel_;
    NotePanel& notes_;
};

} // namespace quorvel
