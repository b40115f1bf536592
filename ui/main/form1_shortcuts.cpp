// The window's keyboard shortcuts. Each has Ctrl, Alt or a function key, so none types a
// character into the name box; the Tab order and the keys of the boxes stay as they were.
#include "ui/main/check_value.h"
#include "ui/main/click_area.h"
#include "ui/main/form1.h"
#include "ui/main/note_pad.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>

namespace quorvel {

void Form1::CreateShortcuts() {
    const auto shortcut = [this](const QKeySequence& keys, QWidget* control, auto action) {
        auto* made = new QShortcut(keys, this);
        connect(made, &QShortcut::activated, this, action);
        // The tool tip names the keys, so the mouse user learns them too.
        const QString keysText = keys.toString(QKeySequence::NativeText);
        const QString what =
            control->toolTip().isEmpty() ? control->accessibleName() : control->toolTip();
        control->setToolTip(QStringLiteral("%1 (%2)").arg(what, keysText));
    };
    const auto clickOf = [](QAbstractButton* button) {
        return [button] {
            button->click();
        };
    };

    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), Image6, clickOf(Image6));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), Image3, clickOf(Image3));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_N), Image8, clickOf(Image8));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_L), Image4, clickOf(Image4));
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), Image5, clickOf(Image5));
    shortcut(QKeySequence(Qt::Key_F1), Image7, clickOf(Image7));
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), Image1, clickOf(Image1));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_W), Image2, clickOf(Image2));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_1), Check1, clickOf(Check1));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_2), Check2, clickOf(Check2));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_M), Check4, clickOf(Check4));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), Command1, clickOf(Command1));
    // The two panel controls that have no click of their own take the focus, while the panel
    // shows them.
    const auto focusInPanel = [this](QWidget* control) {
        return [this, control] {
            if (control->isVisible() && !Text8->isVisible() &&
                geometry().height() > control->geometry().bottom()) {
                control->setFocus(Qt::ShortcutFocusReason);
            }
        };
    };
    shortcut(QKeySequence(Qt::ALT | Qt::Key_P), Text7, focusInPanel(Text7));
    shortcut(QKeySequence(Qt::ALT | Qt::Key_T), HScroll1, focusInPanel(HScroll1));
}

} // namespace quorvel
