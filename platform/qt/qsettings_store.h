#pragma once

#include "platform/settings_file/settings_file_store.h"

#include <QString>

namespace quorvel {

// The Qt program's per-user store: the settings file store both programs share, its warnings
// in the quorvel.settings log.
class QSettingsStore final : public SettingsFileStore {
public:
    QSettingsStore(const QString& filePath, const QString& group);

    // The file of the per-user store: $XDG_CONFIG_HOME/Quorvel/Quorvel.conf on Linux.
    static QString DefaultFilePath();
};

} // namespace quorvel
