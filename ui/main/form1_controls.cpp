// The main window's controls: places and sizes in twips, texts, focus rules.
#include "core/name_rules.h"
#include "platform/qt/built_in_picture.h"
#include "resources/resource_paths.h"
#include "settings/setting_declarations.h"
#include "ui/main/caption_fit.h"
#include "ui/main/check_value.h"
#include "ui/main/click_area.h"
#include "ui/main/form1.h"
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

} // namespace

void Form1::SetProgramIcon() {
    QIcon icon;
    for (int size : resources::IconSizes) {
        icon.addPixmap(BuiltInPicture(resources::IconPath(size), resources::IconFormat));
    }
    setWindowIcon(icon);
}

void Form1::NameControls() {
    // What screen readers say for each control: the picture buttons by what they do, the boxes
    // by their captions (the skin draws the two option boxes' words) or by their labels.
    const auto name = [](QWidget* control, const QString& text) {
        control->setAccessibleName(text);
    };
    name(Image2, tr("Закрыть"));
    name(Image3, tr("Настройки"));
    name(Image4, tr("Очистить имя"));
    name(Image5, tr("Вставить имя из буфера обмена"));
    name(Image6, tr("Сохранить"));
    name(Image7, tr("Домашняя страница"));
    name(Image8, tr("Блокнот"));
    name(Text5, tr("Имя файла"));
    name(Check1, tr("Источник"));
    name(Check2, tr("Папка"));
}

Form1::FoldedTexts Form1::TranslateFoldedTexts() {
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

void Form1::CreateControls() {
    foldedTexts_ = TranslateFoldedTexts();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvel"));
    setFont(PanelFont(false));
    setPalette(PanelPalette(palette()));
    setAutoFillBackground(true);

    // The strip.
    Image2 = Place(new ClickArea(this), "Image2", TwipsRect(3600, 0, 315, 255));
    Text5 = Place(new QLineEdit(this), "Text5", TwipsRect(120, 300, 3675, 280));
    // The name rule cuts to 128 characters and 251 bytes (KeepNameFitting); the box's own limit,
    // in UTF-16 units, only has to leave room for 128 characters of two units each.
    Text5->setMaxLength(2 * NameMaxLength);
    Check1 = Place(new QCheckBox(this), "Check1", TwipsRect(2400, 720, 195, 195));
    Check2 = Place(new ThreeStateCheckBox(this), "Check2", TwipsRect(2400, 1005, 195, 195));
    Check2->setTristate(true);
    Image3 = Place(new ClickArea(this), "Image3", TwipsRect(60, 780, 435, 420));
    Image4 = Place(new ClickArea(this), "Image4", TwipsRect(600, 780, 360, 420));
    Image5 = Place(new ClickArea(this), "Image5", TwipsRect(1080, 780, 375, 435));
    Image6 = Place(new ClickArea(this), "Image6", TwipsRect(1560, 780, 495, 435));
    Image7 = Place(new ClickArea(this), "Image7", TwipsRect(3660, 780, 195, 195));
    Image8 = Place(new ClickArea(this), "Image8", TwipsRect(3660, 1080, 195, 195));

    // Only the name box and the note pad are tab stops; the rest take the focus when clicked.
    for (QWidget* w : std::initializer_list<QWidget*>{Check1, Check2}) {
        w->setFocusPolicy(Qt::ClickFocus);
    }
    Text5->setFocusPolicy(Qt::StrongFocus);

    // Esc and the typed-character filter; the window itself for its Esc while no control holds
    // the focus.
    for (QObject* o : std::initializer_list<QObject*>{Text5, Check1, Check2, this}) {
        o->installEventFilter(this);
    }
    NameControls();
    CreateShortcuts();

    connect(Text5, &QLineEdit::textChanged, this, &Form1::KeepNameFitting);
    connect(Image2, &ClickArea::clicked, this, &Form1::Image2Click);
    connect(Image3, &ClickArea::clicked, this, &Form1::Image3Click);
    connect(Image4, &ClickArea::clicked, this, &Form1::Image4Click);
    connect(Image5, &ClickArea::clicked, this, &Form1::Image5Click);
    connect(Image6, &ClickArea::clicked, this, &Form1::Image6Click);
    connect(Image8, &ClickArea::clicked, this, &Form1::Image8Click);
    connect(Image7, &ClickArea::clicked, this, &Form1::homePageRequested);
    connect(Check1, &QCheckBox::stateChanged, this, &Form1::Check1Click);
    connect(Check2, &QCheckBox::stateChanged, this, &Form1::Check2Click);
}

void Form1::EnsurePanel() {
    if (Label1 == nullptr) {
        CreatePanel();
    }
}

void Form1::EnsureNotePad() {
    if (Text8 == nullptr) {
        CreateNotePad();
    }
}

void Form1::CreatePanel() {
    // The settings panel, inside the frame Shape2 that paintEvent draws. Its controls take the
    // values held so far before their handlers are connected: building it changes nothing.
    Label1 =
        Place(new QLabel(foldedTexts_.heading, this), "Label1", TwipsRect(120, 1335, 1395, 195));
    Label1->setFont(PanelFont(true));
    Label2 =
        Place(new QLabel(foldedTexts_.prefix, this), "Label2", TwipsRect(120, 1620, 1815, 195));
    Text7 = Place(new QLineEdit(prefixText_, this), "Text7", TwipsRect(1980, 1560, 1815, 285));
    Label3 = Place(new QLabel(foldedTexts_.transparency, this), "Label3",
                   TwipsRect(120, 1920, 1155, 195));
    HScroll1 = Place(new OpacityScrollBar(this), "HScroll1", TwipsRect(1380, 1920, 2415, 195));
    HScroll1->setTracking(false); // a drag applies once, on release
    HScroll1->setValue(transparency_);
    Check4 = Place(new ThreeStateCheckBox(foldedTexts_.sounds, this), "Check4",
                   TwipsRect(120, 2220, 795, 195));
    Check4->setTristate(true);
    Check4->setValue(soundsValue_);
    Check3 = Place(new QCheckBox(foldedTexts_.topmost, this), "Check3",
                   TwipsRect(1080, 2220, 1815, 195));
    Check3->setEnabled(false);
    Image1 = Place(new ClickArea(this), "Image1", TwipsRect(3120, 2220, 720, 720));
    Image1->setPicture(
        BuiltInPicture(resources::AtScale(resources::IconPath(48), qApp->devicePixelRatio()),
                       resources::IconFormat));
    Check5 = Place(new QCheckBox(foldedTexts_.timeAndDate, this), "Check5",
                   TwipsRect(120, 2520, 2775, 195));
    Check5->setEnabled(false);
    Label4 =
        Place(new QLabel(foldedTexts_.folderPath, this), "Label4", TwipsRect(120, 2820, 2775, 195));
    Text6 = Place(new QLineEdit(saveFolderText_, this), "Text6", TwipsRect(120, 3060, 3255, 285));
    Text6->setReadOnly(true);
    Command1 = Place(new QPushButton(QStringLiteral(">"), this), "Command1",
                     TwipsRect(3480, 3060, 315, 315));
    Command1->setToolTip(foldedTexts_.chooseFolder);
    Command1->setAutoDefault(false);

    for (QWidget* w : std::initializer_list<QWidget*>{Check4, HScroll1, Command1, Text6, Text7}) {
        w->setFocusPolicy(Qt::ClickFocus);
    }
    // Esc and the typed-character filter, and labels that keep presses from dragging.
    for (QObject* o : std::initializer_list<QObject*>{Text7, Text6, Check4, Command1, Label1,
                                                      Label2, Label3, Label4}) {
        o->installEventFilter(this);
    }
    // Each caption may grow up to its neighbour on the right: the prefix box, the bar, the
    // topmost box, the About picture, or the frame.
    FitCaption(Label1, TwipsToPixels(3675));
    FitCaption(Label2, TwipsToPixels(1815));
    FitCaption(Label3, TwipsToPixels(1215));
    FitCaption(Check4, TwipsToPixels(915));
    FitCaption(Check3, TwipsToPixels(1995));
    FitCaption(Check5, TwipsToPixels(2955));
    FitCaption(Label4, TwipsToPixels(2955));
    Image1->setAccessibleName(foldedTexts_.about);
    Command1->setAccessibleName(foldedTexts_.chooseFolder);
    Label2->setBuddy(Text7);
    Label3->setBuddy(HScroll1);
    Label4->setBuddy(Text6);
    ShowShortcutKeys();

    connect(Image1, &ClickArea::clicked, this, [this] {
        PlaySoundCue("101");
        emit aboutRequested();
    });
    connect(Text7, &QLineEdit::textChanged, this, &Form1::Text7Change);
    connect(Check3, &QCheckBox::stateChanged, this, [this] { PlaySoundCue("101"); });
    connect(Check4, &QCheckBox::stateChanged, this, &Form1::Check4Click);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1Change);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1Click);

    // Made after the window was shown, the controls show only when told to; the heading keeps
    // what the fold toggles did to it meanwhile.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label2, Text7, Label3, HScroll1, Check4, Check3, Image1,
                                         Check5, Label4, Text6, Command1}) {
        w->setVisible(true);
    }
    Label1->setVisible(label1Shown_);
    if (Text8 != nullptr) {
        Text8->raise(); // the note pad lies in front of every control of the panel
    }
}

void Form1::CreateNotePad() {
    Text8 = Place(new NotePad(this), "Text8", TwipsRect(60, 1380, 3795, 1995));
    Text8->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text8->setTabChangesFocus(true);
    Text8->hide();
    Text8->raise();
    Text8->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(Text5, Text8);
    Text8->installEventFilter(this);
    Text8->setAccessibleName(foldedTexts_.notes);
    Text8->verticalScrollBar()->setAccessibleName(foldedTexts_.notesScroll);
    Text8->horizontalScrollBar()->setAccessibleName(foldedTexts_.notesScroll);
    connect(Text8, &QPlainTextEdit::textChanged, this, &Form1::NoteEdited);
    connect(Text8, &NotePad::noteCut, this, &Form1::NoteCut);
}

} // namespace quorvel
