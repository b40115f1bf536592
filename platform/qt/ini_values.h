#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace quorvel {

struct IniValues {
    std::map<QString, QString> values; // "group/key" -> text; a list joined with ","
    bool damaged = false;              // QSettings found a line it could not read
    bool parsed = true;                // false: no private file to parse the text in
};

// Every value QSettings reads from an INI file, and whether it read all of it.
IniValues ParseIniFile(const QString& path);

// The same for a text, parsed in a private temporary file of its own: a fresh path each time,
// so QSettings' per-path cache never answers with an earlier content.
IniValues ParseIniText(const QByteArray& text);

} // namespace quorvel
