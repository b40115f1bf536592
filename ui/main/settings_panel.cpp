/*
 * Holds the settings panel's values and, once Build has run, its controls. Before Build the
 * setters keep the values in members and the getters read them there; afterwards both go to the
 * controls, and the kept prefix, folder, opacity and sounds are no longer updated. Changes of the
 * prefix, the opacity and the sounds are signalled before Build too, so a listener need not know
 * whether the controls exist. An event filter on some of the controls handles Esc, forbidden
 * characters in the prefix and presses on labels.
 */
#include "ui/main/settings_panel.h"

#include "platform/qt/built_in_picture.h"
#include "resources/resource_paths.h"
#include "settings/setting_declarations.h"
#include "ui/effects/twips.h"
#include "ui/main/caption_fit.h"
#include "ui/main/check_value.h"
#include "ui/main/click_area.h"
#include "ui/main/opacity_scroll_bar.h"
#include "ui/main/panel_style.h"
#include "ui/main/typed_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <initializer_list>

namespace quorvel {
namespace {

// Between a caption and the control to its right, in twips: three pixels.
constexpr int CaptionGap = 45;

} // namespace

// Makes no widgets: it only translates the captions and sets starting values, so the cost of the
// controls waits for Build.
SettingsPanel::SettingsPanel(QWidget& window)
    : QObject(&window), window_(window), headingText_(tr("Настройки:")),
      prefixText_(tr("Префикс имени файла")), transparencyText_(tr("Прозрачность")),
      soundsText_(tr("Звуки")), topmostText_(tr("Поверх всех окон")),
      timeAndDateText_(tr("Вставлять время и дату")), folderPathText_(tr("Путь сохранения файлов")),
      chooseFolderText_(tr("Выбрать папку сохранения файлов")), aboutText_(tr("О программе")),
      prefix_(QString::fromStdString(PrefixSetting.design)), transparency_(DesignTransp) {}

void SettingsPanel::Build() {
    if (Built()) {
        return;
    }
    // Inside the frame the window draws. The controls take the values held so far before their
    // signals are connected.
    QWidget* const w = &window_;
    heading_ = Place(new QLabel(headingText_, w), layout::PanelHeading);
    heading_->setFont(PanelFont(true));
    prefixLabel_ = Place(new QLabel(prefixText_, w), layout::PrefixLabel);
    prefixBox_ = Place(new QLineEdit(prefix_, w), layout::PrefixBox);
    transparencyLabel_ = Place(new QLabel(transparencyText_, w), layout::TransparencyLabel);
    transparencyBar_ = Place(new OpacityScrollBar(w), layout::TransparencyBar);
    transparencyBar_->setTracking(false); // a drag applies once, on release
    transparencyBar_->setValue(transparency_);
    soundsBox_ = Place(new ThreeStateCheckBox(soundsText_, w), layout::SoundsBox);
    soundsBox_->setTristate(true);
    soundsBox_->setValue(sounds_);
    topmostBox_ = Place(new QCheckBox(topmostText_, w), layout::TopmostBox);
    topmostBox_->setEnabled(false);
    aboutButton_ = Place(new ClickArea(w), layout::AboutButton);
    aboutButton_->setPicture(
        BuiltInPicture(resources::AtScale(resources::IconPath(48), qApp->devicePixelRatio()),
                       resources::IconFormat));
    timeAndDateBox_ = Place(new QCheckBox(timeAndDateText_, w), layout::TimeAndDateBox);
    timeAndDateBox_->setEnabled(false);
    saveFolderLabel_ = Place(new QLabel(folderPathText_, w), layout::SaveFolderLabel);
    saveFolderBox_ = Place(new QLineEdit(saveFolder_, w), layout::SaveFolderBox);
    saveFolderBox_->setReadOnly(true);
    saveFolderButton_ = Place(new QPushButton(QStringLiteral(">"), w), layout::SaveFolderButton);
    saveFolderButton_->setToolTip(chooseFolderText_);
    saveFolderButton_->setAutoDefault(false);

    // ClickFocus leaves these out of the Tab order; of mouse and Tab, only a click gives them the
    // keyboard.
    for (QWidget* c : std::initializer_list<QWidget*>{
             soundsBox_, transparencyBar_, saveFolderButton_, saveFolderBox_, prefixBox_}) {
        c->setFocusPolicy(Qt::ClickFocus);
    }
    // Esc and the typed-character filter, and labels that keep presses from dragging.
    for (QObject* o : std::initializer_list<QObject*>{prefixBox_, saveFolderBox_, soundsBox_,
                                                      saveFolderButton_, heading_, prefixLabel_,
                                                      transparencyLabel_, saveFolderLabel_}) {
        o->installEventFilter(this);
    }
    // Each caption may grow up to its neighbour on the right (the prefix box, the bar, the
    // topmost box, the About picture), the heading up to the frame's margin.
    const auto roomUpTo = [](const layout::ControlPlace& caption, int neighbourLeft) {
        return TwipsToPixels(neighbourLeft - CaptionGap - caption.box.left);
    };
    // Taking the left inset twice leaves the same margin at the right: the heading starts at that
    // inset and may end as far before the frame's edge.
    FitCaption(heading_,
               TwipsToPixels(layout::UnfoldedFrame.Right() - 2 * layout::PanelHeading.box.left));
    FitCaption(prefixLabel_, roomUpTo(layout::PrefixLabel, layout::PrefixBox.box.left));
    FitCaption(transparencyLabel_,
               roomUpTo(layout::TransparencyLabel, layout::TransparencyBar.box.left));
    FitCaption(soundsBox_, roomUpTo(layout::SoundsBox, layout::TopmostBox.box.left));
    FitCaption(topmostBox_, roomUpTo(layout::TopmostBox, layout::AboutButton.box.left));
    FitCaption(timeAndDateBox_, roomUpTo(layout::TimeAndDateBox, layout::AboutButton.box.left));
    FitCaption(saveFolderLabel_, roomUpTo(layout::SaveFolderLabel, layout::AboutButton.box.left));
    aboutButton_->setAccessibleName(aboutText_);
    saveFolderButton_->setAccessibleName(chooseFolderText_);
    // The buddy link lets Qt present each caption to screen readers as the label of its field.
    prefixLabel_->setBuddy(prefixBox_);
    transparencyLabel_->setBuddy(transparencyBar_);
    saveFolderLabel_->setBuddy(saveFolderBox_);

    connect(aboutButton_, &ClickArea::clicked, this, &SettingsPanel::aboutClicked);
    connect(prefixBox_, &QLineEdit::textChanged, this, &SettingsPanel::prefixChanged);
    connect(topmostBox_, &QCheckBox::stateChanged, this, &SettingsPanel::topmostClicked);
    connect(soundsBox_, &QCheckBox::stateChanged, this, &SettingsPanel::soundsClicked);
    connect(transparencyBar_, &QScrollBar::valueChanged, this, &SettingsPanel::transparencyChanged);
    connect(saveFolderButton_, &QPushButton::clicked, this,
            &SettingsPanel::chooseSaveFolderClicked);

    // Made after the window was shown, the controls show only when told to.
    for (QWidget* c : std::initializer_list<QWidget*>{
             prefixLabel_, prefixBox_, transparencyLabel_, transparencyBar_, soundsBox_,
             topmostBox_, aboutButton_, timeAndDateBox_, saveFolderLabel_, saveFolderBox_,
             saveFolderButton_}) {
        c->setVisible(true);
    }
    // SetHeadingShown may have been called before there was a heading, so the remembered choice is
    // applied here.
    heading_->setVisible(headingShown_);
}

QString SettingsPanel::PrefixText() const {
    return prefixBox_ != nullptr ? prefixBox_->text() : prefix_;
}

QString SettingsPanel::SaveFolderText() const {
    return saveFolderBox_ != nullptr ? saveFolderBox_->text() : saveFolder_;
}

int SettingsPanel::Transparency() const {
    // With tracking off, value() stays at the last applied opacity while the thumb is dragged, so
    // a read in mid-drag does not pick up a passing position.
    return transparencyBar_ != nullptr ? transparencyBar_->value() : transparency_;
}

int SettingsPanel::SoundsValue() const {
    return soundsBox_ != nullptr ? soundsBox_->value() : sounds_;
}

QAbstractButton* SettingsPanel::AboutButton() const {
    return aboutButton_;
}

QCheckBox* SettingsPanel::SoundsBox() const {
    return soundsBox_;
}

void SettingsPanel::SetPrefixText(const QString& text) {
    // QLineEdit signals textChanged only when the text differs, and the branch without a box keeps
    // the same rule by comparing first.
    if (prefixBox_ != nullptr) {
        prefixBox_->setText(text);
    } else if (text != prefix_) {
        prefix_ = text;
        emit prefixChanged();
    }
}

// Signals nothing, before or after Build, so a caller that changes the folder has to act on it
// itself.
void SettingsPanel::SetSaveFolderText(const QString& text) {
    if (saveFolderBox_ != nullptr) {
        saveFolderBox_->setText(text);
    } else {
        saveFolder_ = text;
    }
}

void SettingsPanel::SetTransparency(int alpha) {
    if (transparencyBar_ != nullptr) {
        transparencyBar_->setValue(alpha);
        return;
    }
    // The clamp comes before the comparison: with 255 held, a request for 300 becomes 255 and
    // signals nothing, while 10 becomes 32 and does signal.
    alpha = std::clamp(alpha, MinTransp, DesignTransp); // as the bar takes it
    if (alpha != transparency_) {
        transparency_ = alpha;
        emit transparencyChanged();
    }
}

void SettingsPanel::SetSoundsValue(int value) {
    if (soundsBox_ != nullptr) {
        soundsBox_->setValue(value);
        return;
    }
    // Going to a check state and back leaves a value the box itself can report, so the same
    // setting reads alike before and after Build.
    value = CheckValue(CheckStateFor(value)); // as the box takes it
    if (value != sounds_) {
        sounds_ = value;
        emit soundsClicked();
    }
}

void SettingsPanel::SetHeadingShown(bool shown) {
    headingShown_ = shown;
    if (heading_ != nullptr) {
        heading_->setVisible(shown);
    }
}

// Returning true stops the event before the control sees it. The type checks come before the casts
// because each cast is valid for that event type alone, and Esc is tested ahead of the forbidden
// characters so that it works in the prefix box as well.
bool SettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(watched) != nullptr) {
        return true; // a press on a label goes to the label, not to the window's drag
    }
    if (event->type() == QEvent::InputMethod && watched == prefixBox_) {
        // Text from an input method arrives as a commit, not as key presses, so the key test below
        // would miss it; the event is changed in place and then goes on to the box.
        DropForbiddenCommittedChars(static_cast<QInputMethodEvent*>(event));
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsEscKey(key)) {
        emit escPressed();
        return true;
    }
    return watched == prefixBox_ && IsForbiddenTypedChar(key);
}

} // namespace quorvel
