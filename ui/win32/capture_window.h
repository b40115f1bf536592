#pragma once

#include "core/capture_snapshot.h"
#include "core/save_capture.h"
#include "ui/logic/capture_window_logic.h"
#include "ui/logic/window_layout.h"
#include "ui/win32/capture_window_services.h"
#include "ui/win32/failure_balloon.h"
#include "ui/win32/gdi_object.h"
#include "ui/win32/picture/dib_section.h"

#include <windows.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::win32 {

// The controls of the capture window, by role; each is a child window with this id.
enum class Control : int {
    CloseButton = 100,
    NameBox,
    SourceOption,
    FolderModeBox,
    SettingsButton,
    ClearNameButton,
    PasteNameButton,
    SaveButton,
    HomePageButton,
    NotePadButton,
    PanelHeading,
    PrefixLabel,
    PrefixBox,
    TransparencyLabel,
    TransparencyBar,
    SoundsBox,
    TopmostBox,
    AboutButton,
    TimeAndDateBox,
    SaveFolderLabel,
    SaveFolderBox,
    SaveFolderButton,
    NotePad,
    NameLabel,  // the name box's screen-reader label, out of sight behind it
    NotesLabel, // the note pad's, likewise
    End
};
inline constexpr int FirstControl = static_cast<int>(Control::CloseButton);
inline constexpr int ControlCount = static_cast<int>(Control::End) - FirstControl;

// The Windows capture window: a borderless skinned popup over the shared window logic. It
// turns the controls' notifications into the logic's events and carries out the effects the
// logic answers with; the rules live there, in core/ and in settings/.
class CaptureWindow final {
public:
    static constexpr const wchar_t* ClassName = L"QuorvelCaptureWindow";

    CaptureWindow(CaptureWindowServices services, CaptureWindowStart start);
    CaptureWindow(const CaptureWindow&) = delete;
    CaptureWindow& operator=(const CaptureWindow&) = delete;
    ~CaptureWindow();

    // The window and its controls, not shown yet; false when the window cannot be made.
    bool Create();
    // The start-up sequence after the instance check: folded height, the settings, the
    // snapshot.
    void Load();
    // Folded, centred and topmost in one move, then shown with the focus in the name box.
    void ShowCentred();
    // Makes what the first picture does not need once the message queue has run dry, the first
    // paint done: the panel's and the note pad's controls, the tool tips. True while any of it
    // is still to be made.
    [[nodiscard]] bool HasIdleWork() const { return !panelMade_ || toolTips_ == nullptr; }
    void DoIdleWork();
    // The message loop's step before a message is dispatched: the window's keys. True when the
    // message was taken.
    bool TakeKey(MSG& message);

    HWND Handle() const { return window_; }
    // Plays a cue when the sounds box is checked: the About window's OK plays through it too.
    void PlaySoundCue(std::string_view cueName);
    HWND ControlWindow(Control control) const;
    // The window's height in twips as the fold toggles read it.
    float HeightTwips() const;
    int TransparencyAlpha() const { return alpha_; }
    const CaptureSnapshot& snapshot() const { return snapshot_; }

private:
    class StartupControls;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // capture_window_controls.cpp
    // The controls of the folded window, in the first picture.
    void CreateControls();
    // The settings panel's and the note pad's controls: out of sight while the window is
    // folded, they are made hidden once it is shown and painted (or at the first use before
    // that), from the values kept aside until then, and shown at the first unfold.
    void MakePanel();
    void EnsurePanel();
    void ShowPanel();
    HWND MakeControl(Control control, const wchar_t* windowClass, const wchar_t* text, DWORD style,
                     DWORD exStyle = 0);
    void PlaceControls();
    struct ControlBox {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    [[nodiscard]] ControlBox BoxOf(Control control) const;
    [[nodiscard]] HFONT FontOf(Control control) const;
    void LoadAboutIcon();
    void MakeFonts();
    void MakeSkin();
    void AddToolTips();
    void DrawPictureButton(const DRAWITEMSTRUCT& item) const;
    void Paint();
    LRESULT ControlColours(HDC dc, HWND control);

    // capture_window_keys.cpp
    void MakeKeys();
    void RunKey(int command);
    void FocusInPanel(Control control);

    // capture_window_effects.cpp
    void Apply(const WindowEffects& effects);
    void Apply(WindowEffect effect);
    SaveRequest RequestNow();
    void RunSave();
    void AnnounceSaveFailure();
    void HideNotePad();
    void LoadNoteIntoPad();
    void StoreNote();

    // capture_window.cpp: the handlers, named by what they do.
    void Command(Control control, int notification);
    void TakeSnapshot();
    void ReadClipboard(bool emptyIsUnreadable = false);
    void CapturedTextArrived(ClipboardText text);
    void StoreNoteAndEnd();
    void SetHeightTwips(float twips);
    void SetName(const std::string& name);
    void ClearNameClicked();
    void PasteNameClicked();
    void PrefixChanged();
    void SetTransparency(int alpha, bool announce);
    void TransparencyScrolled(int code);
    void TransparencyWheel(int delta);
    void TransparencyChanged();
    void SetWindowAlpha(int alpha);
    void SoundsClicked();
    void FolderModeClicked();
    void ChooseSaveFolderClicked();
    void NoteChanged();
    void DpiChanged(UINT dpi, const RECT& suggested);
    int CheckValue(Control control) const;
    void SetCheckValue(Control control, int value);
    // The panel's values: its controls' once they are made, the ones kept aside before.
    // The default folder's text is worked out at the first asking.
    [[nodiscard]] std::string SaveFolderText();
    void SetSaveFolderText(const std::string& text);
    [[nodiscard]] std::string PrefixText() const;
    [[nodiscard]] int SoundsValue() const;
    void SetSoundsValue(int value);

    CaptureWindowServices services_;
    CaptureWindowStart start_;
    CaptureWindowLogic logic_;
    CaptureSnapshot snapshot_;
    int soundsAtLoad_ = 0;
    float heightTwips_ = layout::DesignHeight;
    UINT dpi_ = 96;
    int alpha_ = 255;
    bool layered_ = false;
    HWND window_ = nullptr;
    std::array<HWND, ControlCount> controls_{};
    HWND toolTips_ = nullptr;
    HACCEL keys_ = nullptr;
    GdiObject<HFONT> font_;
    GdiObject<HFONT> boldFont_;
    GdiObject<HBRUSH> face_;
    HICON aboutIcon_ = nullptr;
    DibSection skin_;
    std::unique_ptr<FailureBalloon> balloon_;

    // What the panel's controls show once made; LoadSettings fills it before the first picture.
    struct PanelValues {
        std::string saveFolder;
        std::string prefix = "Text-"; // the prefix box's design text
        int sounds = 0;
    };
    PanelValues panelAside_;
    bool panelMade_ = false;
    bool makingPanel_ = false;
    bool panelShown_ = false;

    // The note as read, until the pad holds it; whether the pad's change is the program's.
    std::string noteAsRead_;
    bool noteInPad_ = false;
    bool loadingNote_ = false;
    // The save asked for while the text was still arriving, as it was asked for.
    std::optional<SaveRequest> pendingSave_;
    bool waitCursor_ = false;
    std::string failureWords_;
    std::chrono::steady_clock::time_point saveEndStart_;
    bool ended_ = false;
};

} // namespace quorvel::win32
