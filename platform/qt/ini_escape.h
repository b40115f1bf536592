#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// The INI text QSettings itself writes for a text value, so a file written here reads back
// through QSettings as the same texts (and a user's old file keeps its form).

// "[Section]\n" for a group; the keys outside any group live in "[General]".
QByteArray IniSectionLine(const QString& group);
// "key=value\n": the key with QSettings' %XX escapes, the value as a plain text (never a list).
QByteArray IniValueLine(const QString& key, const QString& value);

} // namespace quorvel
