#pragma once

#include "platform/settings_store.h"

#include <QSettings>
#include <QString>

namespace quorvel {

// One group of an INI file through QSettings. Values are stored as UTF-8 text.
class QSettingsStore final : public SettingsStore {
public:
    QSettingsStore(const QString& filePath, const QString& group);
    std::string Read(std::string_view key) override;
    void Write(std::string_view key, std::string_view value) override;

    // The file of the per-user store: $XDG_CONFIG_HOME/Quorvel/Quorvel.conf on Linux.
    static QString DefaultFilePath();

private:
    QString group_;
    QSettings settings_;
};

} // namespace quorvel
