// The capture window's strip: its controls at their places in the layout table, their names for
// screen readers, the focus rules.
#include "ui/effects/twips.h"
#include "ui/main/capture_window.h"
#include "ui/main/check_value.h"
#include "ui/main/click_area.h"
#include "ui/main/name_box.h"
#include "ui/main/panel_style.h"
#include "ui/main/window_pictures.h"

#include <QCheckBox>

#include <initializer_list>

namespace quorvel {

void CaptureWindow::SetProgramIcon() {
    setWindowIcon(pictures_->Icon());
}

void CaptureWindow::NameStripControls() {
    // What screen readers say for each control: the picture buttons by what they do, the boxes
    // by their captions (the skin draws the two option boxes' words).
    const auto name = [](QWidget* control, const QString& text) {
        control->setAccessibleName(text);
    };
    name(closeButton_, tr("Закрыть"));
    name(settingsButton_, tr("Настройки"));
    name(clearNameButton_, tr("Очистить имя"));
    name(pasteNameButton_, tr("Вставить имя из буфера обмена"));
    name(saveButton_, tr("Сохранить"));
    name(homePageButton_, tr("Домашняя страница"));
    name(notePadButton_, tr("Блокнот"));
    name(nameBox_, tr("Имя файла"));
    name(sourceOption_, tr("Источник"));
    name(folderModeBox_, tr("Папка"));
}

void CaptureWindow::CreateStrip() {
    setObjectName(QStringLiteral("CaptureWindow"));
    setWindowTitle(QStringLiteral("Quorvel"));
    setFont(PanelFont(false));
    setPalette(PanelPalette(palette()));
    setAutoFillBackground(true);

    closeButton_ = Place(new ClickArea(this), layout::CloseButton);
    nameBox_ = Place(new NameBox(this), layout::NameBox);
    sourceOption_ = Place(new QCheckBox(this), layout::SourceOption);
    folderModeBox_ = Place(new ThreeStateCheckBox(this), layout::FolderModeBox);
    folderModeBox_->setTristate(true);
    settingsButton_ = Place(new ClickArea(this), layout::SettingsButton);
    clearNameButton_ = Place(new ClickArea(this), layout::ClearNameButton);
    pasteNameButton_ = Place(new ClickArea(this), layout::PasteNameButton);
    saveButton_ = Place(new ClickArea(this), layout::SaveButton);
    homePageButton_ = Place(new ClickArea(this), layout::HomePageButton);
    notePadButton_ = Place(new ClickArea(this), layout::NotePadButton);

    // Only the name box and the note pad are tab stops; the rest take the focus when clicked.
    for (QWidget* w : std::initializer_list<QWidget*>{sourceOption_, folderModeBox_}) {
        w->setFocusPolicy(Qt::ClickFocus);
    }
    nameBox_->setFocusPolicy(Qt::StrongFocus);

    // Esc in the option boxes; the window itself for its Esc while no control holds the focus.
    for (QObject* o : std::initializer_list<QObject*>{sourceOption_, folderModeBox_, this}) {
        o->installEventFilter(this);
    }
    NameStripControls();
    CreateShortcuts();
}

} // namespace quorvel
