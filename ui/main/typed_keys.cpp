/*
 * Tells apart the keys that input handlers treat specially and applies one character rule to both
 * key presses and input method commits.
 */
#include "ui/main/typed_keys.h"

#include "core/name_rules.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace quorvel {

bool IsEscKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Escape;
}

bool IsEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool IsForbiddenTypedChar(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    // Counted in code points, so a character of two UTF-16 units is still one; a key without text
    // is not forbidden.
    const QList<uint> typed = key->text().toUcs4();
    return typed.size() == 1 && IsForbiddenNameChar(static_cast<char32_t>(typed.front()));
}

void DropForbiddenCommittedChars(QInputMethodEvent* input) {
    const QString committed = input->commitString();
    QString kept;
    for (const char32_t c : committed.toUcs4()) {
        if (!IsForbiddenNameChar(c)) {
            kept += QString::fromUcs4(&c, 1);
        }
    }
    if (kept.size() != committed.size()) {
        // The replacement range is passed again because the call's defaults would reset it to
        // zero.
        input->setCommitString(kept, input->replacementStart(), input->replacementLength());
    }
}

} // namespace quorvel
