// The window's keyboard shortcuts. Each has Ctrl, Alt or a function key, so none types a
// character into the name box; the Tab order and the keys of the boxes stay as they were.
#include "ui/logic/window_keys.h"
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

// The shared table's chord as Qt names it.
QKeySequence KeysOf(WindowKeyRole role) {
    const KeyChord chord = KeyOf(role);
    const auto key = chord.functionKey > 0
                         ? static_cast<Qt::Key>(Qt::Key_F1 + chord.functionKey - 1)
                         : static_cast<Qt::Key>(chord.key);
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, chord.ctrl);
    modifiers.setFlag(Qt::ShiftModifier, chord.shift);
    modifiers.setFlag(Qt::AltModifier, chord.alt);
    return QKeySequence(QKeyCombination(modifiers, key));
}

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

    stripShortcut(KeysOf(WindowKeyRole::Save), saveButton_);
    stripShortcut(KeysOf(WindowKeyRole::SettingsPanel), settingsButton_);
    stripShortcut(KeysOf(WindowKeyRole::NotePad), notePadButton_);
    stripShortcut(KeysOf(WindowKeyRole::ClearName), clearNameButton_);
    stripShortcut(KeysOf(WindowKeyRole::PasteName), pasteNameButton_);
    stripShortcut(KeysOf(WindowKeyRole::HomePage), homePageButton_);
    stripShortcut(KeysOf(WindowKeyRole::Close), closeButton_);
    stripShortcut(KeysOf(WindowKeyRole::SourceOption), sourceOption_);
    stripShortcut(KeysOf(WindowKeyRole::FolderModeBox), folderModeBox_);
    // The panel's buttons answer their keys while folded too: the panel is built for them first.
    shortcut(KeysOf(WindowKeyRole::About), [this] {
        EnsurePanel();
        panel_->AboutButton()->click();
    });
    shortcut(KeysOf(WindowKeyRole::Sounds), [this] {
        EnsurePanel();
        panel_->SoundsBox()->click();
    });
    shortcut(KeysOf(WindowKeyRole::ChooseFolder), [this] {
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
    shortcut(KeysOf(WindowKeyRole::FocusPrefix),
             [this, focusInPanel] { focusInPanel(panel_->PrefixBox()); });
    shortcut(KeysOf(WindowKeyRole::FocusTransparency),
             [this, focusInPanel] { focusInPanel(panel_->TransparencyBar()); });
}

void CaptureWindow::ShowPanelShortcutKeys() {
    ShowKeys(panel_->AboutButton(), KeysOf(WindowKeyRole::About));
    ShowKeys(panel_->SoundsBox(), KeysOf(WindowKeyRole::Sounds), panel_->SoundsCaption());
    ShowKeys(panel_->SaveFolderButton(), KeysOf(WindowKeyRole::ChooseFolder));
    ShowKeys(panel_->PrefixBox(), KeysOf(WindowKeyRole::FocusPrefix), panel_->PrefixCaption());
    ShowKeys(panel_->TransparencyBar(), KeysOf(WindowKeyRole::FocusTransparency),
             panel_->TransparencyCaption());
}

} // namespace quorvel
