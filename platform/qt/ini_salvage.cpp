#include "platform/qt/ini_salvage.h"

#include "platform/qt/ini_lines.h"

namespace quorvel {

QByteArray IniReadableLines(QByteArrayView text) {
    QByteArray kept;
    kept.reserve(text.size() + 1);
    for (const IniLine& line : IniLines(text)) {
        if (line.kind != IniLineKind::Bad) {
            const QByteArrayView bytes = text.sliced(line.begin, line.end - line.begin);
            if (kept.isEmpty() && bytes.startsWith("\xef\xbb\xbf")) {
                // At the start of a file QSettings skips it: a blank line keeps it in the key.
                kept += '\n';
            }
            kept += bytes;
            kept += '\n';
        }
    }
    return kept;
}

} // namespace quorvel
