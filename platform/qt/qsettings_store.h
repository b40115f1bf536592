#pragma once

#include "platform/settings_file/settings_file_store.h"

#include <QString>

#include <string>

namespace quorvel {

// The Qt program's per-user store: the settings file store both programs share, its warnings
// in the quorvel.settings log.
class QSettingsStore final : public SettingsFileStore {
public:
    QSettingsStore(const QString& filePath, const QString& group);

    // The file of the per-user store: $XDG_CONFIG_HOME/Quorvel/Quorvel.conf on Linux.
    static QString DefaultFilePath();
};

// One line for the quorvel.settings log, as a warning: the sink of the Qt-free settings code.
void LogSettingsWarning(const std::string& text);

} // namespace quorvel
