#pragma once

#include "platform/clock.h"
#include "platform/settings_file/settings_file_read.h"
#include "platform/settings_store.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace quorvel {

// One group of an INI file in the form QSettings reads and writes, values as UTF-8 text: the
// per-user store of both programs (on Linux $XDG_CONFIG_HOME/Quorvel/Quorvel.conf, on Windows
// %APPDATA%\Quorvel\Quorvel.conf), so a file keeps its bytes whichever program wrote it.
//
// The file is read once, when the store is made. A file that does not read as settings (a
// damaged line, a line QSettings would read on into its neighbours, a file past
// MaxSettingsFileBytes, a directory, a pipe) is moved aside as "<file>.damaged-<stamp>" and
// replaced by one holding every line that still reads. A file this user may not read is left
// alone: defaults are read and nothing is written.
//
// Each write reads the file again and puts in the one key written, every other byte as it is
// then: an edit made while the program runs (by hand, by another tool) is kept. A file found
// damaged at that moment is moved aside as at the start, and every key this run wrote goes onto
// the lines that still read. A value that would make the file larger than the bound is cut.
// A write that fails leaves the old file whole and says why through `warn`, once until a write
// works again; the keys it did not store go into the file with the next write that works.
class SettingsFileStore : public SettingsStore {
public:
    using Warning = std::function<void(const std::string&)>;

    SettingsFileStore(const std::string& filePath, std::string group, Clock& clock, Warning warn);
    std::string Read(std::string_view key) override;
    void Write(std::string_view key, std::string_view value) override;

private:
    void Warn(const std::string& text) const;
    void Open();
    // Moves the file aside; gives the salvaged text to go on from, or nothing when it stays.
    std::optional<std::string> SetAside(const SettingsFileRead& file, const char* why);
    bool Store(const std::string& key);
    std::optional<std::string> WithValue(const std::string& text, const std::string& key);
    bool Replace(const std::string& bytes);

    std::string filePath_;
    std::string group_;
    Clock& clock_;
    Warning warn_;
    bool writable_ = true;
    bool lastStoreFailed_ = false;
    std::map<std::string, std::string> values_;  // "group/key" -> text, as QSettings names them
    std::map<std::string, std::string> written_; // this run's writes, key -> text
    std::set<std::string> unstored_;             // keys whose last store failed
    std::string known_; // what the file held when last read or written here: sound, no re-check
};

} // namespace quorvel
