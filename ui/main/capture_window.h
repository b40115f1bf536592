#pragma once

#include "core/capture_snapshot.h"
#include "core/folder_mode.h"
#include "settings/load_settings.h"
#include "settings/setting_values.h"
#include "ui/main/built_in_skin.h"
#include "ui/main/capture_window_services.h"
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
class NotePad;
class ThreeStateCheckBox;

// The main window: a skinned strip with the name box, folding out to the settings panel or the
// note pad. Its handlers are wiring: the rules live in core/ and settings/.
class CaptureWindow final : public QWidget, private SettingsControls {
    Q_OBJECT
public:
    CaptureWindow(CaptureWindowServices services, CaptureWindowStart start);
    ~CaptureWindow() override;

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
    bool NameBoxKeyPress(QKeyEvent* event);
    bool PrefixBoxKeyPress(QKeyEvent* event);
    void PrefixChanged();
    void CloseClicked();
    void SettingsClicked();
    void ClearNameClicked();
    void PasteNameClicked();
    void SaveClicked();
    void NotePadClicked();
    void SourceOptionClicked();
    void FolderModeClicked();
    void SoundsClicked();
    void TransparencyChanged();
    void ChooseSaveFolderClicked();

    void SaveCapture();
    void RunSave();
    void AnnounceSaveFailure();

    // SettingsControls: what LoadSettings fills.
    void SetSaveFolderText(const std::string& text) override;
    void SetPrefixText(const std::string& text) override;
    void SetTransparency(int alpha) override;
    void SetSoundsValue(int value) override;
    void SetNoteText(const std::string& text) override;

    CaptureWindowServices services_;
    CaptureWindowStart start_;

    CaptureSnapshot snapshot_;
    FolderModeCycle folderCycle_;
    int SoundsAtLoad = 0;
    // The panel's values while it is not built yet.
    QString prefixText_;
    QString saveFolderText_;
    int transparency_ = DesignTransp;
    int soundsValue_ = 0;
    bool panelHeadingShown_ = true;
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
    QString nameText_;       // the name box's last text that fitted
    std::string noteAsRead_; // the stored note until the pad first opens
    bool noteInPad_ = false;
    bool loadingNote_ = false;
    bool noteChanged_ = false; // since the note was last written
    QTimer* noteStoreTimer_ = nullptr;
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
    ClickArea* aboutButton_ = nullptr;  // the program's icon: opens the About window
    ClickArea* closeButton_ = nullptr;  // close mark: store the note and end
    QLineEdit* nameBox_ = nullptr;      // the name box
    QCheckBox* sourceOption_ = nullptr; // "Источник": add the source below the text
    ThreeStateCheckBox* folderModeBox_ = nullptr; // "Папка": the folder mode
    ClickArea* settingsButton_ = nullptr;         // tool: settings panel in or out
    ClickArea* clearNameButton_ = nullptr;        // text page: clear the name
    ClickArea* pasteNameButton_ = nullptr;        // note page with pen: paste a name
    ClickArea* saveButton_ = nullptr;             // floppy: save
    ClickArea* homePageButton_ = nullptr;         // question mark: home page
    ClickArea* notePadButton_ = nullptr;          // chevron: note pad in or out
    QLabel* panelHeading_ = nullptr;              // "Настройки:" heading of the panel
    QLabel* prefixLabel_ = nullptr;               // "Префикс имени файла"
    QLineEdit* prefixBox_ = nullptr;              // the prefix box
    QLabel* transparencyLabel_ = nullptr;         // "Прозрачность"
    QScrollBar* transparencyBar_ = nullptr;       // opacity, 255 at the left end to 32
    ThreeStateCheckBox* soundsBox_ = nullptr;     // "Звуки"
    QCheckBox* topmostBox_ = nullptr;             // "Поверх всех окон", shown only
    QCheckBox* timeAndDateBox_ = nullptr; // "Вставлять время и дату", shown only
    QLabel* saveFolderLabel_ = nullptr;   // "Путь сохранения файлов"
    QLineEdit* saveFolderBox_ = nullptr;  // the save folder, read-only
    QPushButton* saveFolderButton_ = nullptr; // ">": choose the save folder
    NotePad* notePad_ = nullptr;              // the note pad
};

} // namespace quorvel
