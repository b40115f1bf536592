#include "ui/main/name_box.h"

#include "core/name_rules.h"
#include "ui/main/typed_keys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>
#include <string>

namespace quorvel {
namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}
QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

NameBox::NameBox(QWidget* parent) : QLineEdit(parent) {
    // The name rule cuts to 128 characters and 251 bytes; the box's own limit, in UTF-16 units,
    // only has to leave room for 128 characters of two units each.
    setMaxLength(2 * NameMaxLength);
    installEventFilter(this);
    connect(this, &QLineEdit::textChanged, this, &NameBox::KeepNameFitting);
}

void NameBox::SetName(const QString& name) {
    if (isReadOnly()) {
        return; // the name of a save that waits stays in sight
    }
    setText(FromUtf8(std::string(FitName(Utf8(name)))));
}

void NameBox::KeepNameFitting() {
    const QString now = text();
    const std::string utf8 = Utf8(now);
    if (FitName(utf8).size() == utf8.size()) {
        fittingText_ = now;
        return;
    }
    // What came in is what lies between the part before and the part after that the last
    // fitting text shares with this one; only that is cut, the rest of the name stays.
    const QString& before = fittingText_;
    const qsizetype shared = std::min(before.size(), now.size());
    qsizetype head = 0;
    while (head < shared && before[head] == now[head]) {
        ++head;
    }
    if (head > 0 && now[head - 1].isHighSurrogate()) {
        --head;
    }
    qsizetype tail = 0;
    while (tail < shared - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
    }
    if (tail > 0 && now[now.size() - tail].isLowSurrogate()) {
        --tail;
    }
    const QString fitted =
        FromUtf8(FitNameEdit(Utf8(now.left(head)), Utf8(now.mid(head, now.size() - head - tail)),
                             Utf8(now.right(tail))));
    fittingText_ = fitted;
    setText(fitted);
    setCursorPosition(static_cast<int>(fitted.size() - tail));
}

bool NameBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::InputMethod) {
        DropForbiddenCommittedChars(static_cast<QInputMethodEvent*>(event));
        return false;
    }
    if (watched != this || event->type() != QEvent::KeyPress) {
        return QLineEdit::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsForbiddenTypedChar(key)) {
        return true;
    }
    if (IsEscKey(key)) {
        emit escPressed();
        return true;
    }
    if (IsEnterKey(key)) {
        emit enterPressed();
        return true;
    }
    return false;
}

} // namespace quorvel
