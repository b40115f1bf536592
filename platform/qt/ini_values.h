#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace quorvel {

struct IniValues {
    std::map<QString, QString> values; // "group/key" -> text; a list joined with ","
    bool damaged = false;              // QSettings found a line it could not read
};

// Every value QSettings reads from an INI text, and whether it read all of it.
IniValues ParseIniText(const QByteArray& text);

} // namespace quorvel
