#include "ui/main/note_size.h"

namespace quorvel {
namespace {

// What the store may add to a whole note: quotes around it, a doubled "@" or "@String()".
constexpr qsizetype Framing = 16;

bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The bytes one UTF-16 unit takes; `afterHex` when the unit before was written as \xNN, which a
// hex digit would extend.
qsizetype UnitBytes(char16_t c, bool afterHex) {
    switch (c) {
    case u'\n':
    case u'\r': // a lone CR kept takes 2, one that a paste turns into a line break 4
    case 0x2029:
    case 0xfdd0:
    case 0xfdd1:
        return 4; // "\r\n" escaped
    case u'\t':
    case u'\a':
    case u'\b':
    case u'\f':
    case u'\v':
    case u'\0':
    case u'"':
    case u'\\':
        return 2;
    default:
        break;
    }
    if (c < 0x20) {
        return 4; // \xNN
    }
    if (c < 0x80) {
        return afterHex && IsHexDigit(c) ? 4 : 1;
    }
    if (c < 0x800 || QChar::isSurrogate(c)) {
        return 2; // a surrogate pair takes four bytes of UTF-8
    }
    return 3;
}

bool WrittenAsHex(char16_t c) {
    return c < 0x20 && c != u'\n' && c != u'\r' && c != u'\t' && c != u'\a' && c != u'\b' &&
           c != u'\f' && c != u'\v';
}

} // namespace

qsizetype StoredNoteBytes(QStringView text) {
    qsizetype bytes = Framing;
    bool afterHex = false;
    for (const QChar c : text) {
        bytes += UnitBytes(c.unicode(), afterHex);
        afterHex = WrittenAsHex(c.unicode());
    }
    return bytes;
}

qsizetype FittingLength(QStringView text, qsizetype room) {
    qsizetype bytes = 0;
    bool afterHex = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bytes += UnitBytes(c, afterHex);
        afterHex = WrittenAsHex(c);
        if (bytes > room) {
            return i > 0 && text[i].isLowSurrogate() ? i - 1 : i;
        }
    }
    return text.size();
}

} // namespace quorvel
