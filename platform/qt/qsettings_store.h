#pragma once

#include "platform/qt/settings_file_read.h"
#include "platform/settings_store.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace quorvel {

// One group of an INI file in the form QSettings reads and writes, values as UTF-8 text.
//
// The file is parsed once, by QSettings, when the store is made. A file that does not read as
// settings (a damaged line, a line QSettings would read on into its neighbours, a file past
// MaxSettingsFileBytes, a directory, a pipe) is moved aside as "<file>.damaged-<stamp>" and
// replaced by one holding every line that still reads. A file this user may not read is left
// alone: defaults are read and nothing is written.
//
// Each write reads the file again and puts in the one key written, every other byte as it is
// then: an edit made while the program runs (by hand, by another tool) is kept. A file found
// damaged at that moment is moved aside as at the start, and every key this run wrote goes onto
// the lines that still read. A value that would make the file larger than the bound is cut.
class QSettingsStore final : public SettingsStore {
public:
    QSettingsStore(const QString& filePath, const QString& group);
    std::string Read(std::string_view key) override;
    void Write(std::string_view key, std::string_view value) override;

    // The file of the per-user store: $XDG_CONFIG_HOME/Quorvel/Quorvel.conf on Linux.
    static QString DefaultFilePath();

private:
    void Open();
    // Moves the file aside; gives the salvaged text to go on from, or nothing when it stays.
    std::optional<QByteArray> SetAside(const SettingsFileRead& file, const char* why);
    bool Store(const QString& key);
    std::optional<QByteArray> WithValue(const QByteArray& text, const QString& key);
    bool Replace(const QByteArray& bytes);

    QString filePath_;
    QString group_;
    bool writable_ = true;
    bool lastStoreFailed_ = false;
    std::map<QString, QString> values_;  // "group/key" -> text, as QSettings names them
    std::map<QString, QString> written_; // this run's writes, key -> text
    QByteArray known_; // what the file held when last read or written here: sound, no re-check
};

} // namespace quorvel
