// The window's keyboard shortcuts. Each has Ctrl, Alt or a function key, so none types a
// character into the name box; the Tab order and the keys of the boxes stay as they were.
#include "ui/main/capture_window.h"
#include "ui/main/check_value.h"
#include "ui/main/click_area.h"
#include "ui/main/name_box.h"
#include "ui/main/note_pad.h"
#include "ui/main/note_panel.h"
#include "ui/main/settings_panel.h"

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

void CaptureWindow::CreateShortcuts() {
    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        auto* made = new QShortcut(keys, this);
        connect(made, &QShortcut::activated, this, action);
    };
    const auto stripShortcut = [shortcut](const QKeySequence& keys, QAbstractButton* button) {
        shortcut(keys, [button] { button->click(); });
        ShowKeys(button, keys);
    };

    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), saveButton_);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), settingsButton_);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), notePadButton_);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), clearNameButton_);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), pasteNameButton_);
    stripShortcut(QKeySequence(Qt::Key_F1), homePageButton_);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), closeButton_);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), sourceOption_);
    stripShortcut(QKeySequence(Qt::CTRL | Qt::Key_2), folderModeBox_);
    // The panel's buttons answer their keys while folded too: the panel is built for them first.
    shortcut(QKeySequence(AboutKeys), [this] {
        EnsurePanel();
        panel_->AboutButton()->click();
    });
    shortcut(QKeySequence(SoundsKeys), [this] {
        EnsurePanel();
        panel_->SoundsBox()->click();
    });
    shortcut(QKeySequence(FolderKeys), [this] {
        EnsurePanel();
        panel_->SaveFolderButton()->click();
    });
    // The two panel controls that have no click of their own take the focus, while the panel
    // shows them; a panel not built yet has never shown.
    const auto focusInPanel = [this](QWidget* control) {
        if (control != nullptr && control->isVisible() &&
            (!notes_->Built() || !notes_->Pad()->isVisible()) &&
            geometry().height() > control->geometry().bottom()) {
            control->setFocus(Qt::ShortcutFocusReason);
        }
    };
    shortcut(QKeySequence(PrefixKeys), [this, focusInPanel] { focusInPanel(panel_->PrefixBox()); });
    shortcut(QKeySequence(TransparencyKeys),
             [this, focusInPanel] { focusInPanel(panel_->TransparencyBar()); });
}

void CaptureWindow::ShowPanelShortcutKeys() {
    ShowKeys(panel_->AboutButton(), QKeySequence(AboutKeys));
    ShowKeys(panel_->SoundsBox(), QKeySequence(SoundsKeys), panel_->SoundsCaption());
    ShowKeys(panel_->SaveFolderButton(), QKeySequence(FolderKeys));
    ShowKeys(panel_->PrefixBox(), QKeySequence(PrefixKeys), panel_->PrefixCaption());
    ShowKeys(panel_->TransparencyBar(), QKeySequence(TransparencyKeys),
             panel_->TransparencyCaption());
}

} // namespace quorvel
