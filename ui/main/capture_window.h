#pragma once

#include "core/capture_snapshot.h"
#include "core/save_capture.h"
#include "ui/logic/capture_window_logic.h"
#include "ui/logic/window_layout.h"
#include "ui/main/capture_window_services.h"
#include "ui/main/wait_cursor.h"
#include "ui/main/window_drag.h"

#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;

namespace quorvel {

class ClickArea;
class FailureBalloon;
class NameBox;
class NoteAtExit;
class NotePanel;
class SettingsPanel;
class ThreeStateCheckBox;
class WindowPictures;

// The capture window: a skinned strip with the name box, folding out to the settings panel or
// the note pad. It wires its parts to the window logic (ui/logic) and carries out the effects
// the logic answers with; the rules live there, in core/ and in settings/.
class CaptureWindow final : public QWidget {
    Q_OBJECT
public:
    // `pictures`: made before, for this screen's scale; null: the window makes its own.
    CaptureWindow(CaptureWindowServices services, CaptureWindowStart start,
                  std::shared_ptr<WindowPictures> pictures = nullptr);
    ~CaptureWindow() override;

    // The start-up sequence after the instance check: folded height, skin, topmost, the
    // settings, the snapshot. The window is shown afterwards (ShowCentred).
    void Load();
    // `beforeMap` gets the native window once it exists and before it maps; the window is
    // placed before it is made, as the window manager reads the place at the map.
    void ShowCentred(const std::function<void(QWindow*)>& beforeMap = {});

    // Plays a cue when the sounds box is checked.
    void PlaySoundCue(std::string_view cueName);
    // Stores the note when it changed, then ends the run. Every exit but the save's.
    void StoreNoteAndEnd();

    // The window's height in twips as the fold toggles read it.
    float HeightTwips() const;
    void SetHeightTwips(float twips);

    // The opacity the transparency bar stands at, 32..255.
    int TransparencyAlpha() const;

    // The settings panel and the note pad are built when first unfolded (or when a screen
    // reader is on); whoever reaches one of their controls before that builds it first.
    void EnsurePanel();
    void EnsureNotePad();

    const CaptureSnapshot& snapshot() const { return snapshot_; }
    int soundsAtLoad() const { return soundsAtLoad_; }
    const QPixmap& skin() const { return skin_; }

signals:
    // What other windows answer: the About window and the home page.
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
    void CreateStrip();
    void NameStripControls();
    void ConnectParts();
    void CreateShortcuts();
    void ShowPanelShortcutKeys();
    void SetProgramIcon();
    void TakeSnapshot();
    // Asks for the captured text; emptyIsUnreadable: the ask after an unreadable answer, where
    // nothing on the clipboard by then says nothing of the text that could not be read.
    void ReadClipboard(bool emptyIsUnreadable = false);
    void CapturedTextArrived(ClipboardText text);
    // Carries the logic's answer out, in order.
    void Apply(const WindowEffects& effects);
    void Apply(WindowEffect effect);
    // What the user chose for a save: folder, name and options, as they are now.
    SaveRequest RequestNow() const;
    void RunSave();
    void AnnounceSaveFailure();
    // Words below a control for a few seconds; the window keeps its place, size and focus.
    void ShowBalloon(QWidget* anchor, const QString& words);
    void HideNotePad();

    // Handlers, named by what they do.
    void ClearNameClicked();
    void PasteNameClicked();
    void PrefixChanged();
    void TransparencyChanged();
    void SoundsClicked();
    void ChooseSaveFolderClicked();

    CaptureWindowServices services_;
    CaptureWindowStart start_;
    CaptureWindowLogic logic_;
    CaptureSnapshot snapshot_;
    int soundsAtLoad_ = 0;
    float heightTwips_ = layout::DesignHeight;
    std::unique_ptr<void, void (*)(void*)> screenReaderWatch_;
    // Held while a save waits for the clipboard's text.
    std::optional<WaitCursor> saveWaitCursor_;
    // The save asked for while the text was still arriving, as it was asked for.
    std::optional<SaveRequest> pendingSave_;
    // Why the last save failed, in words, for the failure's announcement.
    QString failureWords_;
    std::chrono::steady_clock::time_point saveEndStart_;
    QMetaObject::Connection clipboardWatch_;
    // The skin being made from the start of the constructor (Load takes it), and the icon.
    std::shared_ptr<WindowPictures> pictures_;
    QPixmap skin_;
    WindowDrag drag_;
    bool firstPaintSeen_ = false;

    // The strip's controls (the Qt parent tree owns them) and the two parts that fold out.
    ClickArea* closeButton_ = nullptr;  // close mark: store the note and end
    NameBox* nameBox_ = nullptr;        // the name box
    QCheckBox* sourceOption_ = nullptr; // "Источник": add the source below the text
    ThreeStateCheckBox* folderModeBox_ = nullptr; // "Папка": the folder mode
    ClickArea* settingsButton_ = nullptr;         // tool: settings panel in or out
    ClickArea* clearNameButton_ = nullptr;        // text page: clear the name
    ClickArea* pasteNameButton_ = nullptr;        // note page with pen: paste a name
    ClickArea* saveButton_ = nullptr;             // floppy: save
    ClickArea* homePageButton_ = nullptr;         // question mark: home page
    ClickArea* notePadButton_ = nullptr;          // chevron: note pad in or out
    SettingsPanel* panel_ = nullptr;
    NotePanel* notes_ = nullptr;
    FailureBalloon* balloon_ = nullptr; // made at the first balloon shown
    // The display connection's end calls exit(): the note typed just before is stored then.
    std::unique_ptr<NoteAtExit> noteAtExit_;
};

} // namespace quorvel
