#pragma once

#include "platform/settings_store.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace quorvel {

// One group of an INI file in the form QSettings reads and writes, values as UTF-8 text.
//
// The file is parsed once, by QSettings, when the store is made. A file that does not read as
// settings (a damaged line, a directory, a pipe) is moved aside as "<file>.damaged-<stamp>"
// and replaced by one holding every value that could still be read, so later writes are kept.
// A file this user may not read is left alone: defaults are read and nothing is written.
//
// Each write replaces the file at once with every value it holds. The encoded lines are kept,
// so writing a short value next to a large note costs a copy of the file, not its encoding.
class QSettingsStore final : public SettingsStore {
public:
    QSettingsStore(const QString& filePath, const QString& group);
    std::string Read(std::string_view key) override;
    void Write(std::string_view key, std::string_view value) override;

    // The file of the per-user store: $XDG_CONFIG_HOME/Quorvel/Quorvel.conf on Linux.
    static QString DefaultFilePath();

private:
    void Open();
    void RecoverDamaged(const std::map<QString, QString>& kept);
    void Set(const QString& fullKey, const QString& value);
    bool Store();

    QString filePath_;
    QString group_;
    bool writable_ = true;
    bool lastStoreFailed_ = false;
    std::map<QString, QString> values_; // "group/key" -> text, as QSettings names them
    // The file's lines by group and key: "[group]" headers are made at each store.
    std::map<QString, std::map<QString, QByteArray>> lines_;
};

} // namespace quorvel
