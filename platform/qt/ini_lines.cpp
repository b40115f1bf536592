#include "platform/qt/ini_lines.h"

namespace quorvel {
namespace {

bool IsBreak(char c) {
    return c == '\n' || c == '\r';
}

// QSettings skips blanks and tabs (and line breaks, which a line here has none of) before a line.
bool IsLeadingSpace(char c) {
    return c == ' ' || c == '\t';
}

// What QSettings puts before the keys of a section: nothing for "General", otherwise the name
// and a "/" (so "[]" is "/", not "General").
QString SectionPrefix(QByteArrayView inBrackets) {
    const QByteArrayView name = inBrackets.trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0) {
        return {};
    }
    if (name.compare("%general", Qt::CaseInsensitive) == 0) {
        return QString::fromLatin1(name.sliced(1)) + QLatin1Char('/');
    }
    return IniUnescapedName(name) + QLatin1Char('/');
}

// Judges the line text[begin, end) read alone, the way QSettings reads a line: a quote runs on
// to the next quote and a "\" takes the next character, line breaks included; an "=" outside
// quotes ends the key; a ";" outside quotes ends the line, the rest of it a comment.
void Judge(QByteArrayView text, IniLine& line) {
    const QByteArrayView whole = text.sliced(line.begin, line.end - line.begin);
    qsizetype start = 0;
    while (start < whole.size() && IsLeadingSpace(whole[start])) {
        ++start;
    }
    bool inQuotes = false;
    bool runsOn = false;
    qsizetype equals = -1;
    qsizetype stop = whole.size();
    for (qsizetype i = start; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == '=') {
            if (!inQuotes && equals < 0) {
                equals = i;
            }
        } else if (c == '\\') {
            if (i + 1 == whole.size()) {
                runsOn = true; // it escapes the line break
            }
            ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';' && (i == start || !inQuotes)) {
            stop = i;
            inQuotes = false;
            break;
        }
    }
    line.readBegin = line.begin + start;
    line.readEnd = line.begin + stop;
    const QByteArrayView read = whole.sliced(start, stop - start);
    if (read.isEmpty()) {
        line.kind = IniLineKind::Blank;
        return;
    }
    if (inQuotes || runsOn || read.contains('\0')) {
        line.kind = IniLineKind::Bad;
        return;
    }
    if (read.front() == '[') {
        const qsizetype close = read.indexOf(']');
        line.kind = close < 0 ? IniLineKind::Bad : IniLineKind::Section;
        if (close > 0) {
            line.name = SectionPrefix(read.sliced(1, close - 1));
        }
        return;
    }
    const QByteArrayView key =
        equals < 0 ? QByteArrayView() : whole.first(equals).sliced(start).trimmed();
    if (key.isEmpty()) {
        line.kind = IniLineKind::Bad;
        return;
    }
    line.kind = IniLineKind::Key;
    line.name = IniUnescapedName(key);
}

} // namespace

std::vector<IniLine> IniLines(QByteArrayView text) {
    std::vector<IniLine> lines;
    qsizetype at = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (at < text.size()) {
        IniLine line;
        line.begin = at;
        line.end = at;
        while (line.end < text.size() && !IsBreak(text[line.end])) {
            ++line.end;
        }
        line.breakEnd = line.end;
        if (line.breakEnd < text.size()) {
            // CR LF is one break; a lone CR or LF is one too, as QSettings ends a line at either.
            const bool crLf = text[line.breakEnd] == '\r' && line.breakEnd + 1 < text.size() &&
                              text[line.breakEnd + 1] == '\n';
            line.breakEnd += crLf ? 2 : 1;
        }
        Judge(text, line);
        at = line.breakEnd;
        lines.push_back(std::move(line));
    }
    return lines;
}

bool IniLinesReadAlone(const std::vector<IniLine>& lines) {
    for (const IniLine& line : lines) {
        if (line.kind == IniLineKind::Bad) {
            return false;
        }
    }
    return true;
}

QString IniUnescapedName(QByteArrayView name) {
    const QString decoded = QString::fromUtf8(name);
    QString result;
    result.reserve(decoded.size());
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == decoded.size() - 1) {
            result += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        qsizetype digits = 2;
        if (decoded[first] == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits > decoded.size()
                                ? 0
                                : QStringView(decoded).sliced(first, digits).toUShort(&ok, 16);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

} // namespace quorvel
