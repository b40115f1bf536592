#include "platform/qt/ini_escape.h"

namespace quorvel {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Written as it is: not a control character, a quote or a backslash.
bool IsPlain(unsigned char c) {
    return c >= 0x20 && c != '"' && c != '\\';
}

void AppendEscapedKey(const QString& key, QByteArray& out) {
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                   (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += HexDigits[c / 16];
            out += HexDigits[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += HexDigits[(c >> shift) & 0xF];
            }
        }
    }
}

// U+FEFF in UTF-8. QSettings reads a value's text through one decoder, which drops a byte order
// mark at the start of what it decodes: written as an escape, the character survives.
bool IsByteOrderMark(const QByteArray& utf8, qsizetype at) {
    return at + 2 < utf8.size() && utf8[at] == '\xef' && utf8[at + 1] == '\xbb' &&
           utf8[at + 2] == '\xbf';
}

void AppendLowerHex(char16_t c, QByteArray& out) {
    out += "\\x";
    out += QByteArray::number(static_cast<uint>(c), 16);
}

// A text as QSettings writes a QString: "@" doubled at the start (a single one marks a typed
// value) or "@String(...)" around a text with a NUL, C escapes for control characters (and for
// U+FEFF, which QSettings' own form loses), quotes around a text with ",", ";" or "=" (a list or a
// comment otherwise) or with a blank at either end (trimmed otherwise).
void AppendEscapedText(const QString& text, QByteArray& out) {
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool hexFollows = false; // after "\x1" or "\0" a hex digit would extend the escape
    QString value = text;
    if (value.contains(QChar::Null)) {
        value = QStringLiteral("@String(") + value + QLatin1Char(')');
    } else if (value.startsWith(QLatin1Char('@'))) {
        value.prepend(QLatin1Char('@'));
    }
    const QByteArray utf8 = value.toUtf8();
    out.reserve(out.size() + utf8.size() + utf8.size() / 8 + 2);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char byte = utf8[i];
        const auto c = static_cast<unsigned char>(byte);
        if (IsByteOrderMark(utf8, i)) {
            out += "\\xfeff";
            hexFollows = true;
            i += 2;
            continue;
        }
        if (IsPlain(c) && !(hexFollows && IsHexDigit(c))) {
            // Most of a note is plain text: copy it a run at a time.
            qsizetype end = i + 1;
            while (end < utf8.size() && IsPlain(static_cast<unsigned char>(utf8[end])) &&
                   !IsByteOrderMark(utf8, end)) {
                ++end;
            }
            const QByteArrayView run(utf8.constData() + i, end - i);
            needsQuotes =
                needsQuotes || run.contains(';') || run.contains(',') || run.contains('=');
            out += run;
            hexFollows = false;
            i = end - 1;
            continue;
        }
        if (c == ';' || c == ',' || c == '=') {
            needsQuotes = true;
        }
        if (hexFollows && IsHexDigit(c)) {
            AppendLowerHex(c, out);
            continue;
        }
        hexFollows = false;
        switch (c) {
        case '\0':
            out += "\\0";
            hexFollows = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += byte;
            break;
        default:
            if (c <= 0x1F) {
                AppendLowerHex(c, out);
                hexFollows = true;
            } else {
                out += byte; // UTF-8 as it is, as QSettings writes it
            }
        }
    }
    if (needsQuotes ||
        (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

} // namespace

QByteArray IniSectionLine(const QString& group) {
    QByteArray line = "[";
    if (group.isEmpty()) {
        line += "General";
    } else if (group.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        // A group of that name is told from the keys outside any group by an escape.
        line += "%General";
    } else {
        AppendEscapedKey(group, line);
    }
    line += "]\n";
    return line;
}

QByteArray IniValueLine(const QString& key, const QString& value) {
    QByteArray line;
    AppendEscapedKey(key, line);
    line += '=';
    AppendEscapedText(value, line);
    line += '\n';
    return line;
}

} // namespace quorvel
