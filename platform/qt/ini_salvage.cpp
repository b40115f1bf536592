/*
 * Filters an INI text, keeping the lines that can be parsed without touching their neighbours.
 * IniReadableLines cuts the text at each '\n', drops one '\r' before it and lets ReadsAsSettings
 * judge the rest. No state passes between lines, so a bad line costs only itself.
 */
#include "platform/qt/ini_salvage.h"

namespace quorvel {
namespace {

// Escaped quotes do not count: a="x\"y" holds three quotes, yet balances.
bool QuotesBalance(QByteArrayView text) {
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i; // the escaped character, a quote included
        } else if (text[i] == '"') {
            inQuotes = !inQuotes;
        }
    }
    return !inQuotes;
}

// Only an odd run joins: two backslashes are one escaped backslash, while a third is left to
// escape the line end.
bool JoinsTheNextLine(QByteArrayView line) {
    qsizetype backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') {
        ++backslashes;
    }
    return backslashes % 2 == 1;
}

bool ReadsAsSettings(QByteArrayView line) {
    const QByteArrayView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.front() == ';' || trimmed.front() == '#') {
        return true;
    }
    if (trimmed.front() == '[') {
        return trimmed.indexOf(']') > 0;
    }
    const qsizetype equals = trimmed.indexOf('=');
    return equals > 0 && !trimmed.first(equals).trimmed().isEmpty() && QuotesBalance(trimmed) &&
           !JoinsTheNextLine(trimmed) && !trimmed.contains('\0');
}

} // namespace

QByteArray IniReadableLines(const QByteArray& text) {
    QByteArray kept;
    kept.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            end = text.size();
        }
        QByteArrayView line(text.constData() + start, end - start);
        if (!line.isEmpty() && line.back() == '\r') {
            line.chop(1);
        }
        if (ReadsAsSettings(line)) {
            kept += line;
            // A last line without '\n' gets one here.
            kept += '\n';
        }
        start = end + 1;
    }
    return kept;
}

} // namespace quorvel
