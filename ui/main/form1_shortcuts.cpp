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
namespace {

// The tool tip says what the control is for, then its keys, so the mouse user learns them too;
// screen readers read it as the description. A control named by its label or caption gives
// that text as `what`; the picture buttons carry their names themselves.
void ShowKeys(QWidget* control, const QKeySequence& keys, const QString& what = {}) {
    const QString keysText = keys.toString(QKeySequence::NativeText);
    QString said = control->toolTip();
    if (said.isEmpty()) {
        said = what.isEmpty() ? control->accessibleName() : what;
    }
    control->setToolTip(QStringLiteral("%1 (%2)").arg(said, keysText));
}

// The panel's keys: their controls are built later than the shortcuts.
constexpr QKeyCombination AboutKeys = Qt::SHIFT | Qt::Key_F1;
constexpr QKeyCombination SoundsKeys = Qt::CTRL | Qt::Key_M;
constexpr QKeyCombination FolderKeys = Qt::CTRL | Qt::Key_O;
constexpr QKeyCombination PrefixKeys = Qt::ALT | Qt::Key_P;
constexpr QKeyCombination TransparencyKeys = Qt::ALT | Qt::Key_T;

} // namespace

void Form1::CreateShortcuts() {
    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        auto* made = new QShortcut(keys, this);
        connect(made, &QShortcut::activated, this, action);
    };
    const auto stripShortcut = [shortcut](const QKeySequence& keys, QAbstractButton* button) {
        shortcut(keys, [button] { button->click(); });
        ShowKeys(button, keys);
    };

    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), Image6);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), Image3);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), Image8);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), Image4);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), Image5);
    stripShortcut(QKeySequence(Qt::Key_F1), Image7);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), Image2);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), Check1);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_2), Check2);
    // The panel's buttons answer their keys while folded too: the panel is built for them first.
    shortcut(QKeySequence(AboutKeys), [this] {
        EnsurePanel();
        Image1->click();
    });
    shortcut(QKeySequence(SoundsKeys), [this] {
        EnsurePanel();
        Check4->click();
    });
    shortcut(QKeySequence(FolderKeys), [this] {
        EnsurePanel();
        Command1->click();
    });
    // The two panel controls that have no click of their own take the focus, while the panel
    // shows them; a panel not built yet has never shown.
    const auto focusInPanel = [this](QWidget* control) {
        if (control != nullptr && control->isVisible() &&
            (Text8 == nullptr || !Text8->isVisible()) &&
            geometry().height() > control->geometry().bottom()) {
            control->setFocus(Qt::ShortcutFocusReason);
        }
    };
    shortcut(QKeySequence(PrefixKeys), [this, focusInPanel] { focusInPanel(Text7); });
    shortcut(QKeySequence(TransparencyKeys), [this, focusInPanel] { focusInPanel(HScroll1); });
}

void Form1::ShowShortcutKeys() {
    ShowKeys(Image1, QKeySequence(AboutKeys));
    ShowKeys(Check4, QKeySequence(SoundsKeys), foldedTexts_.sounds);
    ShowKeys(Command1, QKeySequence(FolderKeys));
    ShowKeys(Text7, QKeySequence(PrefixKeys), foldedTexts_.prefix);
    ShowKeys(HScroll1, QKeySequence(TransparencyKeys), foldedTexts_.transparency);
}

} // namespace quorvel
