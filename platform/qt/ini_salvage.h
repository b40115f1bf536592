#pragma once

#include <QByteArray>

namespace quorvel {

// The lines of a damaged INI text that still read as settings, for QSettings to parse: each
// physical line is judged alone (the program never writes a value over two lines), and a line
// that would swallow or hide its neighbours is dropped: no "=" or an empty key, an unclosed
// "[section", an unbalanced quote, a trailing "\" that would join the next line.
QByteArray IniReadableLines(const QByteArray& text);

} // namespace quorvel
