#pragma once

class QInputMethodEvent;
class QKeyEvent;

namespace quorvel {

bool IsEscKey(const QKeyEvent* key);
bool IsEnterKey(const QKeyEvent* key);

// Only typed characters pass the name filter: a key with Ctrl, Alt or Meta is a command (a paste
// among them), and what it brings in is not filtered.
bool IsForbiddenTypedChar(const QKeyEvent* key);

// Text that an input method or a Compose sequence commits is typed too: its forbidden characters
// are dropped, the rest goes in.
void DropForbiddenCommittedChars(QInputMethodEvent* input);

} // namespace quorvel
