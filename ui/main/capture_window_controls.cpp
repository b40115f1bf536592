// The main window's controls: places and sizes in twips, texts, focus rules.
#include "core/name_rules.h"
#include "platform/qt/built_in_picture.h"
#include "resources/resource_paths.h"
#include "settings/setting_declarations.h"
#include "ui/main/capture_window.h"
#include "ui/main/check_value.h"
#include "ui/main/click_area.h"
#include "ui/main/note_pad.h"
#include "ui/main/opacity_scroll_bar.h"
#include "ui/main/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

namespace quorvel {
namespace {

template <typename Widget> Widget* Place(Widget* widget, const char* name, const QRect& place) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place);
    return widget;
}

QFont PanelFont(bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    // The usual stand-ins for Tahoma run wider: a smaller size keeps the labels inside their
    // places.
    if (!QFontDatabase::hasFamily(font.family())) {
        font = QFont();
        font.setPointSizeF(7.5);
    }
    font.setBold(bold);
    return font;
}

// The panel below the skin continues its dark face.
QPalette PanelPalette(QPalette palette) {
    const QColor face(0x2a, 0x36, 0x45);
    const QColor text(0xe4, 0xea, 0xf1);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x96, 0xa5));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x48, 0x5a));
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

// A caption that does not fit its place (a translation may run longer than the Russian) is cut
// with an ellipsis; the tool tip and screen readers keep the whole text.
template <typename Captioned> void ElideToFit(Captioned* control, int room) {
    const QString whole = control->text();
    const QString fitted = control->fontMetrics().elidedText(whole, Qt::ElideRight, room);
    if (fitted != whole) {
        control->setText(fitted);
        control->setToolTip(whole);
        control->setAccessibleName(whole);
    }
}

void ElideToFit(QLabel* label) {
    ElideToFit(label, label->contentsRect().width());
}

void ElideToFit(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    ElideToFit(box, box->width() - indicator);
}

} // namespace

void CaptureWindow::SetProgramIcon() {
    QIcon icon;
    for (int size : resources::IconSizes) {
        icon.addPixmap(BuiltInPicture(resources::IconPath(size), resources::IconFormat));
    }
    setWindowIcon(icon);
}

void CaptureWindow::NameControls() {
    // What screen readers say for each control: the picture buttons by what they do, the boxes
    // by their captions (the skin draws the two option boxes' words) or by their labels.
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

CaptureWindow::FoldedTexts CaptureWindow::TranslateFoldedTexts() {
    FoldedTexts texts;
    texts.heading = tr("Настройки:");
    texts.prefix = tr("Префикс имени файла");
    texts.transparency = tr("Прозрачность");
    texts.sounds = tr("Звуки");
    texts.topmost = tr("Поверх всех окон");
    texts.timeAndDate = tr("Вставлять время и дату");
    texts.folderPath = tr("Путь сохранения файлов");
    texts.chooseFolder = tr("Выбрать папку сохранения файлов");
    texts.about = tr("О программе");
    texts.notes = tr("Заметки");
    texts.notesScroll = tr("Прокрутка заметок");
    return texts;
}

void CaptureWindow::CreateControls() {
    foldedTexts_ = TranslateFoldedTexts();
    setObjectName(QStringLiteral("CaptureWindow"));
    setWindowTitle(QStringLiteral("Quorvel"));
    setFont(PanelFont(false));
    setPalette(PanelPalette(palette()));
    setAutoFillBackground(true);

    // The strip.
    closeButton_ = Place(new ClickArea(this), "closeButton", TwipsRect(3600, 0, 315, 255));
    nameBox_ = Place(new QLineEdit(this), "nameBox", TwipsRect(120, 300, 3675, 280));
    // The name rule cuts to 128 characters and 251 bytes (KeepNameFitting); the box's own limit,
    // in UTF-16 units, only has to leave room for 128 characters of two units each.
    nameBox_->setMaxLength(2 * NameMaxLength);
    sourceOption_ = Place(new QCheckBox(this), "sourceOption", TwipsRect(2400, 720, 195, 195));
    folderModeBox_ =
        Place(new ThreeStateCheckBox(this), "folderModeBox", TwipsRect(2400, 1005, 195, 195));
    folderModeBox_->setTristate(true);
    settingsButton_ = Place(new ClickArea(this), "settingsButton", TwipsRect(60, 780, 435, 420));
    clearNameButton_ = Place(new ClickArea(this), "clearNameButton", TwipsRect(600, 780, 360, 420));
    pasteNameButton_ =
        Place(new ClickArea(this), "pasteNameButton", TwipsRect(1080, 780, 375, 435));
    saveButton_ = Place(new ClickArea(this), "saveButton", TwipsRect(1560, 780, 495, 435));
    homePageButton_ = Place(new ClickArea(this), "homePageButton", TwipsRect(3660, 780, 195, 195));
    notePadButton_ = Place(new ClickArea(this), "notePadButton", TwipsRect(3660, 1080, 195, 195));

    // Only the name box and the note pad are tab stops; the rest take the focus when clicked.
    for (QWidget* w : std::initializer_list<QWidget*>{sourceOption_, folderModeBox_}) {
        w->setFocusPolicy(Qt::ClickFocus);
    }
    nameBox_->setFocusPolicy(Qt::StrongFocus);

    // Esc and the typed-character filter; the window itself for its Esc while no control holds
    // the focus.
    for (QObject* o :
         std::initializer_list<QObject*>{nameBox_, sourceOption_, folderModeBox_, this}) {
        o->installEventFilter(this);
    }
    NameControls();
    CreateShortcuts();

    connect(nameBox_, &QLineEdit::textChanged, this, &CaptureWindow::KeepNameFitting);
    connect(closeButton_, &ClickArea::clicked, this, &CaptureWindow::CloseClicked);
    connect(settingsButton_, &ClickArea::clicked, this, &CaptureWindow::SettingsClicked);
    connect(clearNameButton_, &ClickArea::clicked, this, &CaptureWindow::ClearNameClicked);
    connect(pasteNameButton_, &ClickArea::clicked, this, &CaptureWindow::PasteNameClicked);
    connect(saveButton_, &ClickArea::clicked, this, &CaptureWindow::SaveClicked);
    connect(notePadButton_, &ClickArea::clicked, this, &CaptureWindow::NotePadClicked);
    connect(homePageButton_, &ClickArea::clicked, this, &CaptureWindow::homePageRequested);
    connect(sourceOption_, &QCheckBox::stateChanged, this, &CaptureWindow::SourceOptionClicked);
    connect(folderModeBox_, &QCheckBox::stateChanged, this, &CaptureWindow::FolderModeClicked);
}

void CaptureWindow::EnsurePanel() {
    if (panelHeading_ == nullptr) {
        CreatePanel();
    }
}

void CaptureWindow::EnsureNotePad() {
    if (notePad_ == nullptr) {
        CreateNotePad();
    }
}

void CaptureWindow::CreatePanel() {
    // The settings panel, inside the frame that paintEvent draws. Its controls take the
    // values held so far before their handlers are connected: building it changes nothing.
    panelHeading_ = Place(new QLabel(foldedTexts_.heading, this), "panelHeading",
                          TwipsRect(120, 1335, 1395, 195));
    panelHeading_->setFont(PanelFont(true));
    prefixLabel_ = Place(new QLabel(foldedTexts_.prefix, this), "prefixLabel",
                         TwipsRect(120, 1620, 1815, 195));
    prefixBox_ =
        Place(new QLineEdit(prefixText_, this), "prefixBox", TwipsRect(1980, 1560, 1815, 285));
    transparencyLabel_ = Place(new QLabel(foldedTexts_.transparency, this), "transparencyLabel",
                               TwipsRect(120, 1920, 1155, 195));
    transparencyBar_ =
        Place(new OpacityScrollBar(this), "transparencyBar", TwipsRect(1380, 1920, 2415, 195));
    transparencyBar_->setTracking(false); // a drag applies once, on release
    transparencyBar_->setValue(transparency_);
    soundsBox_ = Place(new ThreeStateCheckBox(foldedTexts_.sounds, this), "soundsBox",
                       TwipsRect(120, 2220, 795, 195));
    soundsBox_->setTristate(true);
    soundsBox_->setValue(soundsValue_);
    topmostBox_ = Place(new QCheckBox(foldedTexts_.topmost, this), "topmostBox",
                        TwipsRect(1080, 2220, 1815, 195));
    topmostBox_->setEnabled(false);
    aboutButton_ = Place(new ClickArea(this), "aboutButton", TwipsRect(3120, 2220, 720, 720));
    aboutButton_->setPicture(
        BuiltInPicture(resources::AtScale(resources::IconPath(48), qApp->devicePixelRatio()),
                       resources::IconFormat));
    timeAndDateBox_ = Place(new QCheckBox(foldedTexts_.timeAndDate, this), "timeAndDateBox",
                            TwipsRect(120, 2520, 2775, 195));
    timeAndDateBox_->setEnabled(false);
    saveFolderLabel_ = Place(new QLabel(foldedTexts_.folderPath, this), "saveFolderLabel",
                             TwipsRect(120, 2820, 2775, 195));
    saveFolderBox_ = Place(new QLineEdit(saveFolderText_, this), "saveFolderBox",
                           TwipsRect(120, 3060, 3255, 285));
    saveFolderBox_->setReadOnly(true);
    saveFolderButton_ = Place(new QPushButton(QStringLiteral(">"), this), "saveFolderButton",
                              TwipsRect(3480, 3060, 315, 315));
    saveFolderButton_->setToolTip(foldedTexts_.chooseFolder);
    saveFolderButton_->setAutoDefault(false);

    for (QWidget* w : std::initializer_list<QWidget*>{
             soundsBox_, transparencyBar_, saveFolderButton_, saveFolderBox_, prefixBox_}) {
        w->setFocusPolicy(Qt::ClickFocus);
    }
    // Esc and the typed-character filter, and labels that keep presses from dragging.
    for (QObject* o : std::initializer_list<QObject*>{
             prefixBox_, saveFolderBox_, soundsBox_, saveFolderButton_, panelHeading_, prefixLabel_,
             transparencyLabel_, saveFolderLabel_}) {
        o->installEventFilter(this);
    }
    for (QLabel* label : {panelHeading_, prefixLabel_, transparencyLabel_, saveFolderLabel_}) {
        ElideToFit(label);
    }
    for (QCheckBox* box : {static_cast<QCheckBox*>(soundsBox_), topmostBox_, timeAndDateBox_}) {
        ElideToFit(box);
    }
    aboutButton_->setAccessibleName(foldedTexts_.about);
    saveFolderButton_->setAccessibleName(foldedTexts_.chooseFolder);
    prefixLabel_->setBuddy(prefixBox_);
    transparencyLabel_->setBuddy(transparencyBar_);
    saveFolderLabel_->setBuddy(saveFolderBox_);
    ShowShortcutKeys();

    connect(aboutButton_, &ClickArea::clicked, this, [this] {
        PlaySoundCue("101");
        emit aboutRequested();
    });
    connect(prefixBox_, &QLineEdit::textChanged, this, &CaptureWindow::PrefixChanged);
    connect(topmostBox_, &QCheckBox::stateChanged, this, [this] { PlaySoundCue("101"); });
    connect(soundsBox_, &QCheckBox::stateChanged, this, &CaptureWindow::SoundsClicked);
    connect(transparencyBar_, &QScrollBar::valueChanged, this, &CaptureWindow::TransparencyChanged);
    connect(saveFolderButton_, &QPushButton::clicked, this,
            &CaptureWindow::ChooseSaveFolderClicked);

    // Made after the window was shown, the controls show only when told to; the heading keeps
    // what the fold toggles did to it meanwhile.
    for (QWidget* w : std::initializer_list<QWidget*>{
             prefixLabel_, prefixBox_, transparencyLabel_, transparencyBar_, soundsBox_,
             topmostBox_, aboutButton_, timeAndDateBox_, saveFolderLabel_, saveFolderBox_,
             saveFolderButton_}) {
        w->setVisible(true);
    }
    panelHeading_->setVisible(panelHeadingShown_);
    if (notePad_ != nullptr) {
        notePad_->raise(); // the note pad lies in front of every control of the panel
    }
}

void CaptureWindow::CreateNotePad() {
    notePad_ = Place(new NotePad(this), "notePad", TwipsRect(60, 1380, 3795, 1995));
    notePad_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notePad_->setTabChangesFocus(true);
    notePad_->hide();
    notePad_->raise();
    notePad_->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(nameBox_, notePad_);
    notePad_->installEventFilter(this);
    notePad_->setAccessibleName(foldedTexts_.notes);
    notePad_->verticalScrollBar()->setAccessibleName(foldedTexts_.notesScroll);
    notePad_->horizontalScrollBar()->setAccessibleName(foldedTexts_.notesScroll);
    connect(notePad_, &QPlainTextEdit::textChanged, this, &CaptureWindow::NoteEdited);
}

} // namespace quorvel
