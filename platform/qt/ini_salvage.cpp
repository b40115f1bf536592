#include "platform/qt/ini_salvage.h"

#include "platform/qt/ini_lines.h"

namespace quorvel {

QByteArray IniReadableLines(QByteArrayView text) {
    QByteArray kept;
    kept.reserve(text.size() + 1);
    for (const IniLine& line : IniLines(text)) {
        if (line.kind != IniLineKind::Bad) {
            kept += text.sliced(line.begin, line.end - line.begin);
            kept += '\n';
        }
    }
    return kept;
}

} // namespace quorvel
