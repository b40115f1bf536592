#pragma once

#include "core/capture_snapshot.h"
#include "core/folder_mode.h"
#include "core/save_capture.h"
#include "settings/load_settings.h"
#include "settings/setting_values.h"
#include "ui/main/built_in_skin.h"
#include "ui/main/form1_services.h"
#include "ui/main/wait_cursor.h"

#include <QAccessible>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace quorvel {

class ClickArea;
class FailureBalloon;
class NoteAtExit;
class NotePad;
class ThreeStateCheckBox;

// The main window: a skinned strip with the name box, folding out to the settings panel or the
// note pad. Its handlers are wiring: the rules live in core/ and settings/.
class Form1 final : public QWidget, private SettingsControls {
    Q_OBJECT
public:
    Form1(Form1Services services, Form1Start start);
    ~Form1() override;

    // The start-up sequence after the instance check: folded height, skin, topmost, the folder
    // counter, the settings, the snapshot. The window is shown afterwards (ShowCentred).
    void Load();
    void ShowCentred();

    // Plays a cue when the sounds box is checked.
    void PlaySoundCue(std::string_view cueName);
    // Stores the note, then ends the run. Every exit of a running instance goes through here.
    void StoreNoteAndEnd();

    // The window's height in twips as the fold toggles read it.
    float HeightTwips() const;
    void SetHeightTwips(float twips);

    // The opacity the transparency bar stands at, 32..255.
    int TransparencyAlpha() const;

    // The settings panel and the note pad are built when first unfolded (or when a screen
    // reader is on): until then the values start-up gave them are held here. Each builds once;
    // whoever reaches one of their controls before that builds it first.
    void EnsurePanel();
    void EnsureNotePad();

    const CaptureSnapshot& snapshot() const { return snapshot_; }
    int soundsAtLoad() const { return SoundsAtLoad; }
    const QPixmap& skin() const { return skin_; }

signals:
    // The main window's parts that other windows open: the About window and the home page.
    void aboutRequested();
    void homePageRequested();
    // A save succeeded: the file the text went to, or the folder made. The run ends next.
    void saved(const QString& where);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreatePanel();
    void CreateNotePad();
    void NameControls();
    void CreateShortcuts();
    void ShowShortcutKeys();
    // A screen reader sees every control, folded or not, as it always did.
    void BuildAllForScreenReader();
    // What the panel's controls hold, or held by the window until the panel is built.
    QString PrefixText() const;
    QString SaveFolderText() const;
    int SoundsValue() const;
    void SetProgramIcon();
    // Writes the note when it changed since it was last written; a note the run never touched
    // keeps its stored text exactly.
    void StoreNote();
    // The stored note goes into the pad when the pad first opens: a long one is costly to lay out.
    void LoadNoteIntoPad();
    void NoteEdited();
    // Says at the pad that a paste or a key did not go in whole: the note is full.
    void NoteCut(qsizetype kept, qsizetype offered);
    QString NotePadText() const;
    // Every text the name box takes is cut to fit a file name (core's FitName).
    void SetName(const QString& name);
    void KeepNameFitting();
    void LoadSkin();
    void TakeSnapshot();
    void ReadCapturedText();
    void CapturedTextArrived(ClipboardText text);
    void ListenForLateText();
    void ReadLateText();

    // Handlers, named by control and event.
    bool Text5KeyPress(QKeyEvent* event);
    bool Text7KeyPress(QKeyEvent* event);
    void Text7Change();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();
    void Image6Click();
    void Image8Click();
    void Check1Click();
    void Check2Click();
    void Check4Click();
    void HScroll1Change();
    void Command1Click();

    void SaveCapture();
    // What the user chose for a save: folder, name and options, as they are now.
    SaveRequest RequestNow() const;
    void RunSave(SaveRequest request);
    void AnnounceSaveFailure(const QString& words);
    // Words below a control for a few seconds; the window keeps its place, size and focus.
    void ShowBalloon(QWidget* anchor, const QString& words);

    // SettingsControls: what LoadSettings fills.
    void SetSaveFolderText(const std::string& text) override;
    void SetPrefixText(const std::string& text) override;
    void SetTransparency(int alpha) override;
    void SetSoundsValue(int value) override;
    void SetNoteText(const std::string& text) override;

    Form1Services services_;
    Form1Start start_;

    CaptureSnapshot snapshot_;
    FolderModeCycle folderCycle_;
    int SoundsAtLoad = 0;
    // The panel's values while it is not built yet.
    QString prefixText_;
    QString saveFolderText_;
    int transparency_ = DesignTransp;
    int soundsValue_ = 0;
    bool label1Shown_ = true;
    std::unique_ptr<QAccessible::ActivationObserver> screenReaderWatch_;
    // The texts of the parts built later, translated when the window is made: the language is
    // the one of the start, whenever they are built.
    struct FoldedTexts {
        QString heading, prefix, transparency, sounds, topmost, timeAndDate, folderPath,
            chooseFolder, about, notes, notesScroll;
    };
    FoldedTexts foldedTexts_;
    static FoldedTexts TranslateFoldedTexts();
    float heightTwips_ = 4920.0F;
    // Held while a save waits for the clipboard's text: the save runs when the text arrives.
    std::optional<WaitCursor> saveWaitCursor_;
    // The save asked for while the text was still arriving, as it was asked for.
    std::optional<SaveRequest> pendingSave_;
    QString nameText_;       // the name box's last text that fitted
    std::string noteAsRead_; // the stored note until the pad first opens
    bool noteInPad_ = false;
    bool loadingNote_ = false;
    bool noteChanged_ = false; // since the note was last written
    QTimer* noteStoreTimer_ = nullptr;
    // The display connection's end calls exit(): the note typed just before is stored then.
    std::unique_ptr<NoteAtExit> noteAtExit_;
    // Where the clipboard is given only to a focused window, the start-up read may come back
    // unknown or empty: the first activation or clipboard change before the first focus reads
    // it once more, and that answer is the snapshot.
    enum class LateText { Off, Listening, Reading, Done };
    LateText lateText_ = LateText::Off;
    bool everActive_ = false;
    QMetaObject::Connection clipboardWatch_;
    // Being made from the start of the constructor; LoadSkin takes it.
    std::optional<BuiltInSkin> builtInSkin_;
    QPixmap skin_;
    QPoint dragOffset_;
    bool draggingByHand_ = false;
    bool firstPaintSeen_ = false;

    // Controls: the Qt parent tree owns them. The panel's and the note pad's stay null until
    // they are built.
    ClickArea* Image1 = nullptr;          // the program's icon: opens the About window
    ClickArea* Image2 = nullptr;          // close mark: store the note and end
    QLineEdit* Text5 = nullptr;           // the name box
    QCheckBox* Check1 = nullptr;          // "Источник": add the source below the text
    ThreeStateCheckBox* Check2 = nullptr; // "Папка": the folder mode
    ClickArea* Image3 = nullptr;          // tool: settings panel in or out
    ClickArea* Image4 = nullptr;          // text page: clear the name
    ClickArea* Image5 = nullptr;          // note page with pen: paste a name
    ClickArea* Image6 = nullptr;          // floppy: save
    ClickArea* Image7 = nullptr;          // question mark: home page
    ClickArea* Image8 = nullptr;          // chevron: note pad in or out
    QLabel* Label1 = nullptr;             // "Настройки:" heading of the panel
    QLabel* Label2 = nullptr;             // "Префикс имени файла"
    QLineEdit* Text7 = nullptr;           // the prefix box
    QLabel* Label3 = nullptr;             // "Прозрачность"
    QScrollBar* HScroll1 = nullptr;       // opacity, 255 at the left end to 32
    ThreeStateCheckBox* Check4 = nullptr; // "Звуки"
    QCheckBox* Check3 = nullptr;          // "Поверх всех окон", shown only
    QCheckBox* Check5 = nullptr;          // "Вставлять время и дату", shown only
    QLabel* Label4 = nullptr;             // "Путь сохранения файлов"
    QLineEdit* Text6 = nullptr;           // the save folder, read-only
    QPushButton* Command1 = nullptr;      // ">": choose the save folder
    NotePad* Text8 = nullptr;             // the note pad
    FailureBalloon* balloon_ = nullptr;   // made at the first failure shown
};

} // namespace quorvel
