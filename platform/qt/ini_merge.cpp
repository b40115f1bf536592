/*
 * Sets one key in an INI text while leaving the other bytes as they were. One pass over the lines
 * notes where the key stands and where its group ends; then the value replaces the old line, joins
 * the group, or opens a new section at the end of the text.
 */
#include "platform/qt/ini_merge.h"

#include "platform/qt/ini_escape.h"
#include "platform/qt/ini_lines.h"

#include <optional>

namespace quorvel {
namespace {

// With from equal to to nothing is removed, which makes it a plain insertion.
QByteArray Spliced(QByteArrayView text, qsizetype from, qsizetype to, QByteArrayView put) {
    QByteArray out;
    out.reserve(text.size() - (to - from) + put.size());
    out += text.first(from);
    out += put;
    out += text.sliced(to);
    return out;
}

} // namespace

QByteArray IniWithLine(QByteArrayView text, const QString& group, const QString& key,
                       QByteArrayView valueLine) {
    const QByteArrayView value = valueLine.endsWith('\n') ? valueLine.chopped(1) : valueLine;
    std::optional<IniLine> found;       // the key's line that QSettings reads: its last one
    std::optional<IniLine> lastInGroup; // where a new key goes
    const QString prefix = group + QLatin1Char('/');
    QString current;
    for (IniLine& line : IniLines(text)) {
        if (line.kind == IniLineKind::Section) {
            current = line.name;
        }
        if (current != prefix || line.kind == IniLineKind::Blank) {
            continue;
        }
        if (line.kind == IniLineKind::Key && line.name == key) {
            // Copied, because the same line is moved from just below.
            found = line;
        }
        // The section header counts too, so a group without keys takes its first one right under
        // it.
        lastInGroup = std::move(line);
    }
    if (found) {
        // Indent, trailing comment and line break lie outside the read range and stay: "  a=1
        // ;note" with "a=2" becomes "  a=2;note".
        return Spliced(text, found->readBegin, found->readEnd, value);
    }
    if (lastInGroup) {
        const IniLine& after = *lastInGroup;
        const QByteArrayView lineBreak = text.sliced(after.end, after.breakEnd - after.end);
        QByteArray put;
        if (lineBreak.isEmpty()) {
            put += '\n'; // the last line of the text had no break of its own
        }
        put += value;
        // Repeating the neighbour's break keeps a CR LF text in CR LF.
        put += lineBreak.isEmpty() ? QByteArrayView("\n") : lineBreak;
        return Spliced(text, after.breakEnd, after.breakEnd, put);
    }
    QByteArray out(text.data(), text.size());
    if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r')) {
        out += '\n';
    }
    if (!out.isEmpty()) {
        out += '\n';
    }
    out += IniSectionLine(group);
    out += value;
    out += '\n';
    return out;
}

} // namespace quorvel
