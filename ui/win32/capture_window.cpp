/*
 * Runs the capture window: makes it, fills it from the stored settings and turns its messages into
 * actions. Create comes first, then Load, then ShowCentred; DoIdleWork later adds the panel and
 * the tool tips, which start-up does not wait for. Messages pass from WindowProc through
 * HandleMessage to Command or a handler, and many of these put a question to logic_ and hand its
 * answer to Apply. Until the panel's controls exist their values live in panelAside_, so the
 * getters and setters look for the control first and fall back to that.
 */
#include "ui/win32/capture_window.h"

#include "core/name_rules.h"
#include "platform/win32/utf16.h"
#include "platform/win32/win32_log.h"
#include "settings/load_settings.h"
#include "settings/setting_declarations.h"
#include "ui/logic/opacity_bar.h"
#include "ui/win32/edit_filters.h"
#include "ui/win32/picture/device_pixels.h"

#include <commctrl.h>
#include <windowsx.h>

#include <utility>

namespace quorvel::win32 {
namespace {

constexpr UINT_PTR NoteStoreTimer = 1;

} // namespace

// What start-up's LoadSettings fills: each setter raises the control's own change handling when
// the value differs, nested, as the controls do for any change.
class CaptureWindow::StartupControls final : public SettingsControls {
public:
    explicit StartupControls(CaptureWindow& window) : window_(window) {}

    void SetSaveFolderText(const std::string& text) override { window_.SetSaveFolderText(text); }
    void SetPrefixText(const std::string& text) override {
        if (window_.PrefixText() == text) {
            return;
        }
        if (HWND box = window_.ControlWindow(Control::PrefixBox)) {
            SetText(box, text); // its EN_CHANGE is the prefix's change
        } else {
            // Without a box no EN_CHANGE comes, so the handler is called directly. The text is
            // stored first because PrefixChanged reads it back through PrefixText.
            window_.panelAside_.prefix = text;
            window_.PrefixChanged();
        }
    }
    void SetTransparency(int alpha) override { window_.SetTransparency(alpha, true); }
    void SetSoundsValue(int value) override {
        value = value == 1 || value == 2 ? value : 0; // as the box takes it
        if (value != window_.SoundsValue()) {
            // Setting a check state raises no click notification, so the handler is called by
            // hand, after the value it reads is in place.
            window_.SetSoundsValue(value);
            window_.SoundsClicked();
        }
    }
    // The note is only held here, not written into the pad; noteInPad_ records that the pad does
    // not have it yet.
    void SetNoteText(const std::string& text) override {
        window_.noteAsRead_ = text;
        window_.noteInPad_ = false;
    }

private:
    CaptureWindow& window_;
};

CaptureWindow::CaptureWindow(CaptureWindowServices services, CaptureWindowStart start)
    : services_(services), start_(std::move(start)) {}

CaptureWindow::~CaptureWindow() {
    balloon_.reset();
    if (keys_ != nullptr) {
        ::DestroyAcceleratorTable(keys_);
    }
    // DestroyWindow sends messages before it returns. With the pointer cleared, WindowProc gives
    // them to DefWindowProcW and not to an object that is being torn down.
    if (window_ != nullptr) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
    if (aboutIcon_ != nullptr) {
        ::DestroyIcon(aboutIcon_);
    }
}

bool CaptureWindow::Create() {
    // The class is registered once per process and the answer is kept: a second window reuses the
    // class, and after a failure each later Create returns false as well.
    static const bool Registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &CaptureWindow::WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        windowClass.lpszClassName = ClassName;
        return ::RegisterClassExW(&windowClass) != 0;
    }();
    if (!Registered) {
        return false;
    }
    // No frame, no task bar button (a tool window); Load gives it its folded size before it is
    // first shown (its size in pixels waits for its DPI), and under wine every resize of a
    // window costs round trips to the server. Topmost from the start too: wine tells the window
    // manager only the state a window maps with.
    window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, ClassName, L"Quorvel",
                                WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU, 0, 0, 1, 1, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        return false;
    }
    // The DPI is read from the finished window, and before the fonts and the skin are made;
    // DpiChanged keeps the same order.
    dpi_ = WindowDpi(window_);
    face_.Reset(::CreateSolidBrush(RGB(0x2a, 0x36, 0x45)));
    MakeFonts();
    MakeSkin();
    CreateControls();
    MakeKeys();
    return true;
}

void CaptureWindow::Load() {
    // Folded and topmost for the whole run: ShowCentred gives the window that size, its place
    // and its place on top in one move, as under wine each move is a round trip to the server.
    heightTwips_ = layout::FoldedHeight;
    StartupControls controls(*this);
    // An empty folder text is the default folder's, worked out when first needed.
    LoadSettings(services_.settingsStore, controls, std::string(), soundsAtLoad_);
    // Taken after the settings, because the name it composes needs the prefix they have just
    // filled in along with the new stamp.
    TakeSnapshot();
}

void CaptureWindow::ShowCentred() {
    // The system-wide work area is the fallback; the primary monitor's own replaces it when it can
    // be read.
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    if (const HMONITOR monitor = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)) {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (::GetMonitorInfoW(monitor, &info) != FALSE) {
            area = info.rcWork;
        }
    }
    // The window is centred within the work area, counted from its own corner, so a task bar at
    // the left or top is allowed for: an area from 60 to 1920 and a width of 400 give a left edge
    // of 60 + 730 = 790.
    const int width = TwipsToPixels(layout::WindowWidth, dpi_);
    const int height = TwipsToPixels(static_cast<int>(heightTwips_), dpi_);
    ::SetWindowPos(window_, HWND_TOPMOST, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOACTIVATE);
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
    ::SetFocus(ControlWindow(Control::NameBox));
}

// A call does one step at most, so the tool tips wait for a call after the one that makes the
// panel, and messages can be handled in between.
void CaptureWindow::DoIdleWork() {
    // The panel first: a key or a click that comes before it makes it itself.
    if (!panelMade_) {
        MakePanel();
    } else if (toolTips_ == nullptr) {
        AddToolTips(); // they show only on a hover, long after
    }
}

// Control ids run on from FirstControl: FirstControl + 2 is controls_[2]. An id outside the table
// gives null, and so does a control that is not made yet, which callers take as the sign to use
// panelAside_.
HWND CaptureWindow::ControlWindow(Control control) const {
    const int index = static_cast<int>(control) - FirstControl;
    return index >= 0 && index < ControlCount ? controls_[static_cast<std::size_t>(index)]
                                              : nullptr;
}

// --- The captured text ---

void CaptureWindow::TakeSnapshot() {
    snapshot_ = quorvel::TakeSnapshot(start_.sourceText, services_.clock.Now());
    if (LogEnabled("quorvel.clipboard")) {
        Log("quorvel.clipboard", "snapshot taken; the source text has " +
                                     std::to_string(snapshot_.SourceText.size()) + " bytes");
    }
    Apply(logic_.Started());
    SetName(ComposeName(PrefixText(), snapshot_.Stamp));
}

void CaptureWindow::ReadClipboard(bool emptyIsUnreadable) {
    // Set before the text is asked for: if the answer came while ReadText was still running,
    // setting it afterwards would overwrite the state that the answer had left.
    snapshot_.CapturedState = CapturedTextState::Pending;
    // The reader answers on this thread, while the window lives: the run ends with it.
    services_.clipboard.ReadText([this, emptyIsUnreadable](ClipboardText text) {
        // With emptyIsUnreadable an empty text counts as a failed read; without it, an empty text
        // is a valid answer.
        text.readable = text.readable && !(emptyIsUnreadable && text.utf8.empty());
        CapturedTextArrived(std::move(text));
    });
}

void CaptureWindow::CapturedTextArrived(ClipboardText text) {
    if (LogEnabled("quorvel.clipboard")) {
        Log("quorvel.clipboard", std::string("the captured text arrived: ") +
                                     (text.readable ? "readable, " : "unreadable, ") +
                                     std::to_string(text.utf8.size()) + " bytes");
    }
    // Both facts are noted before the text is moved into the snapshot, since a moved-from string
    // no longer tells whether it was empty.
    const bool readable = text.readable;
    const bool empty = text.utf8.empty();
    SetCapturedText(snapshot_, text.readable, std::move(text.utf8));
    Apply(logic_.CapturedTextArrived(readable, empty, services_.clipboard.ReadsWithoutFocus(),
                                     ::GetActiveWindow() == window_));
}

// --- Handlers ---

void CaptureWindow::PlaySoundCue(std::string_view cueName) {
    // Only a checked box plays cues; the grayed state, 2, is as silent as a clear one.
    if (SoundsValue() == 1) {
        services_.cues.Play(cueName);
    }
}

void CaptureWindow::StoreNoteAndEnd() {
    Apply(logic_.EndAsked());
}

// Measured from the window in whole pixels, so it can differ from heightTwips_ by the rounding.
float CaptureWindow::HeightTwips() const {
    RECT client{};
    ::GetClientRect(window_, &client);
    return PixelsToTwips(client.bottom - client.top, dpi_);
}

void CaptureWindow::SetHeightTwips(float twips) {
    // Kept as asked for, not as rounded to pixels: DpiChanged works the size out from it again, so
    // rounding does not add up from one monitor to the next.
    heightTwips_ = twips;
    ::SetWindowPos(window_, nullptr, 0, 0, TwipsToPixels(layout::WindowWidth, dpi_),
                   TwipsToPixels(static_cast<int>(twips), dpi_),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CaptureWindow::SetName(const std::string& name) {
    HWND box = ControlWindow(Control::NameBox);
    // The read-only style stops typing but not a text set by the program, so it has to be tested
    // here.
    if ((::GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) != 0) {
        return; // the name of a save that waits stays in sight
    }
    SetText(box, std::string(FitName(name)));
}

void CaptureWindow::ClearNameClicked() {
    PlaySoundCue("101");
    // While a save waits its name is left alone; the cue and the focus come all the same.
    if (!logic_.SaveWaiting()) {
        SetText(ControlWindow(Control::NameBox), {});
    }
    ::SetFocus(ControlWindow(Control::NameBox));
}

// Reads the clipboard afresh and leaves the snapshot as it is. An unreadable answer keeps the
// present name, and SetName still refuses a name while the box is read-only.
void CaptureWindow::PasteNameClicked() {
    PlaySoundCue("101");
    services_.clipboard.ReadText([this](const ClipboardText& text) {
        if (text.readable) {
            SetName(text.utf8);
        }
    });
}

void CaptureWindow::PrefixChanged() {
    const std::string prefix = PrefixText();
    // Composed from the snapshot's stamp, not the present time, so a change of prefix keeps the
    // stamp; a name typed by hand is replaced.
    SetName(ComposeName(prefix, snapshot_.Stamp));
    WriteSetting(services_.settingsStore, PrefixSetting, prefix);
}

void CaptureWindow::SetTransparency(int alpha, bool announce) {
    alpha = OpacityWithinBar(alpha);
    // The bar runs against the opacity: its position 0 is OpaqueAlpha, and an alpha 20 below that
    // stands at 20. The thumb is set even when the alpha stays the same, so it always matches the
    // value in range.
    if (HWND bar = ControlWindow(Control::TransparencyBar)) {
        ::SetScrollPos(bar, SB_CTL, OpaqueAlpha - alpha, TRUE);
    }
    if (alpha != alpha_) {
        alpha_ = alpha;
        // An unchanged value brings no cue and no write. Without announce, alpha_ and the thumb
        // change, but the window's own opacity is not touched here.
        if (announce) {
            TransparencyChanged();
        }
    }
}

void CaptureWindow::TransparencyScrolled(int code) {
    HWND bar = ControlWindow(Control::TransparencyBar);
    switch (code) {
    case SB_LINELEFT:
        SetTransparency(OpacityAfter(alpha_, OpacityBarAction::ArrowLeft), true);
        break;
    case SB_LINERIGHT:
        SetTransparency(OpacityAfter(alpha_, OpacityBarAction::ArrowRight), true);
        break;
    case SB_PAGELEFT:
        SetTransparency(OpacityAfter(alpha_, OpacityBarAction::TrackLeft), true);
        break;
    case SB_PAGERIGHT:
        SetTransparency(OpacityAfter(alpha_, OpacityBarAction::TrackRight), true);
        break;
    case SB_LEFT:
        SetTransparency(OpacityAfter(alpha_, OpacityBarAction::LeftEnd), true);
        break;
    case SB_RIGHT:
        SetTransparency(OpacityAfter(alpha_, OpacityBarAction::RightEnd), true);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The thumb follows the drag; the value changes once, when it is let go.
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(bar, SB_CTL, &info);
        if (code == SB_THUMBTRACK) {
            ::SetScrollPos(bar, SB_CTL, info.nTrackPos, TRUE);
        } else {
            // A thumb let go at 40 gives OpaqueAlpha - 40. Let go where the drag began, it changes
            // nothing and plays no cue.
            SetTransparency(OpaqueAlpha - info.nTrackPos, true);
        }
        break;
    }
    default:
        break;
    }
}

void CaptureWindow::TransparencyWheel(int delta) {
    // Three lines a notch hold when the system's setting cannot be read.
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // WHEEL_DELTA is 120, so a delta of -240 makes two notches back, and 0 notches leave the bar
    // alone.
    const int notches = delta / WHEEL_DELTA;
    if (notches != 0) {
        SetTransparency(OpacityAfterWheel(alpha_, notches, static_cast<int>(lines)), true);
    }
}

void CaptureWindow::TransparencyChanged() {
    PlaySoundCue("102");
    SetWindowAlpha(alpha_);
    WriteSetting(services_.settingsStore, TranspSetting, alpha_);
}

void CaptureWindow::SetWindowAlpha(int alpha) {
    // Layered from the first change on, for the rest of the run; 255 leaves it layered, opaque.
    if (!layered_) {
        ::SetWindowLongPtrW(window_, GWL_EXSTYLE,
                            ::GetWindowLongPtrW(window_, GWL_EXSTYLE) | WS_EX_LAYERED);
        layered_ = true;
    }
    ::SetLayeredWindowAttributes(window_, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
}

void CaptureWindow::SoundsClicked() {
    const int value = SoundsValue();
    // Checking the box is heard when soundsAtLoad_ is 0. Any other value there keeps this first
    // change silent, as when start-up checks the box from the settings; it is then reset, so the
    // next check plays its cue.
    if (value == 1 && soundsAtLoad_ == 0) {
        services_.cues.Play("101");
    }
    soundsAtLoad_ = 0;
    WriteSetting(services_.settingsStore, SoundsSetting, value);
}

void CaptureWindow::FolderModeClicked() {
    // The box's 0, 1 or 2 becomes the FolderMode as it stands, so the enumeration's numbers must
    // stay in step with CheckValue.
    Apply(logic_.FolderModeClicked(static_cast<FolderMode>(CheckValue(Control::FolderModeBox))));
}

void CaptureWindow::ChooseSaveFolderClicked() {
    PlaySoundCue("101");
    // A missing chooser counts as a cancelled dialog: the folder and its setting stay as they are.
    const auto folderText = start_.chooseFolder ? start_.chooseFolder(window_) : std::nullopt;
    // The focus comes back to the button once the dialog is gone, so Enter and Esc work again.
    ::SetForegroundWindow(window_);
    ::SetFocus(ControlWindow(Control::SaveFolderButton));
    if (folderText) {
        SetSaveFolderText(*folderText);
        WriteSetting(services_.settingsStore, PathSaveSetting, *folderText);
    }
}

void CaptureWindow::NoteChanged() {
    // A change that comes while loadingNote_ is set is not an edit: the text as read is kept and
    // logic_ is not told.
    if (loadingNote_) {
        return;
    }
    // Whatever the pad holds now is the note; the text as read is not put in any more.
    noteInPad_ = true;
    noteAsRead_.clear();
    Apply(logic_.NoteEdited());
}

int CaptureWindow::CheckValue(Control control) const {
    switch (::SendMessageW(ControlWindow(control), BM_GETCHECK, 0, 0)) {
    case BST_CHECKED:
        return 1;
    case BST_INDETERMINATE:
        return 2;
    default:
        return 0;
    }
}

void CaptureWindow::SetCheckValue(Control control, int value) {
    // Any value other than 1 and 2 clears the box.
    const WPARAM state = value == 1 ? BST_CHECKED : value == 2 ? BST_INDETERMINATE : BST_UNCHECKED;
    ::SendMessageW(ControlWindow(control), BM_SETCHECK, state, 0);
}

std::string CaptureWindow::SaveFolderText() {
    if (HWND box = ControlWindow(Control::SaveFolderBox)) {
        return TextOf(box);
    }
    // An empty text stands for the default folder. It is asked for on first need and kept, so
    // later calls find it here. Once the box exists its text is returned as it is, even when
    // empty.
    if (panelAside_.saveFolder.empty() && start_.defaultFolderText) {
        panelAside_.saveFolder = start_.defaultFolderText();
    }
    return panelAside_.saveFolder;
}

void CaptureWindow::SetSaveFolderText(const std::string& text) {
    if (HWND box = ControlWindow(Control::SaveFolderBox)) {
        SetText(box, text);
    } else {
        panelAside_.saveFolder = text;
    }
}

std::string CaptureWindow::PrefixText() const {
    HWND box = ControlWindow(Control::PrefixBox);
    return box != nullptr ? TextOf(box) : panelAside_.prefix;
}

int CaptureWindow::SoundsValue() const {
    return ControlWindow(Control::SoundsBox) != nullptr ? CheckValue(Control::SoundsBox)
                                                        : panelAside_.sounds;
}

void CaptureWindow::SetSoundsValue(int value) {
    if (ControlWindow(Control::SoundsBox) != nullptr) {
        SetCheckValue(Control::SoundsBox, value);
    } else {
        panelAside_.sounds = value;
    }
}

void CaptureWindow::Command(Control control, int notification) {
    switch (control) {
    case Control::CloseButton:
        StoreNoteAndEnd();
        break;
    case Control::SettingsButton:
        // The height is measured at the click and handed over, so the decision rests on the
        // window's real size.
        Apply(logic_.SettingsButtonClicked(HeightTwips()));
        break;
    case Control::NotePadButton:
        Apply(logic_.NotePadButtonClicked(HeightTwips()));
        break;
    case Control::ClearNameButton:
        ClearNameClicked();
        break;
    case Control::PasteNameButton:
        PasteNameClicked();
        break;
    case Control::SaveButton:
        Apply(logic_.SaveAsked());
        break;
    case Control::HomePageButton:
        if (start_.openHomePage) {
            start_.openHomePage();
        }
        break;
    case Control::SourceOption:
        PlaySoundCue("101");
        break;
    case Control::FolderModeBox:
        // A click only checks an unchecked box and clears a checked or grayed one; the
        // grayed state is the program's.
        SetCheckValue(control, CheckValue(control) == 0 ? 1 : 0);
        FolderModeClicked();
        break;
    case Control::SoundsBox:
        SetCheckValue(control, CheckValue(control) == 0 ? 1 : 0);
        SoundsClicked();
        break;
    case Control::AboutButton:
        PlaySoundCue("101");
        if (start_.openAbout) {
            // The present opacity goes along, so that the About window can open at the same one.
            start_.openAbout(window_, alpha_);
        }
        break;
    case Control::SaveFolderButton:
        ChooseSaveFolderClicked();
        break;
    case Control::PrefixBox:
        // Taken as an edit, an EN_CHANGE raised while the panel is being made would replace the
        // name in its box and write the setting again.
        if (notification == EN_CHANGE && !makingPanel_) {
            PrefixChanged();
        }
        break;
    case Control::NotePad:
        if (notification == EN_CHANGE) {
            NoteChanged();
        }
        break;
    default:
        break;
    }
}

// Only the corner of the suggested rectangle is used; the size comes from the twips, so it is the
// same at a given DPI whichever monitor the window came from. The fonts and the skin are made anew
// before the controls are placed.
void CaptureWindow::DpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    MakeFonts();
    MakeSkin();
    PlaceControls();
    ::SetWindowPos(
        window_, nullptr, suggested.left, suggested.top, TwipsToPixels(layout::WindowWidth, dpi_),
        TwipsToPixels(static_cast<int>(heightTwips_), dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(window_, nullptr, TRUE);
}

// --- The window's messages ---

LRESULT CALLBACK CaptureWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    // The creation parameter is the object that Create passed. Messages that come before this one
    // find no pointer and get the default handling.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CaptureWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || self->ended_) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    // CreateWindowExW has not returned yet when the first messages arrive, so window_ is filled
    // here for the handlers that use it.
    if (self->window_ == nullptr) {
        self->window_ = window;
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT CaptureWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel
    case WM_COMMAND:
        // An accelerator comes with 1 in the high word and no window in lParam; a control's
        // notification carries the control's handle there.
        if (lParam == 0 && HIWORD(wParam) == 1) {
            RunKey(LOWORD(wParam)); // an accelerator
        } else {
            Command(static_cast<Control>(LOWORD(wParam)), HIWORD(wParam));
        }
        return 0;
    case WM_DRAWITEM:
        DrawPictureButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return ControlColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == ControlWindow(Control::TransparencyBar)) {
            TransparencyScrolled(LOWORD(wParam));
        }
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel over the bar moves it, wherever the focus is.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The wheel's position and this rectangle are both in screen coordinates. If the bar has
        // no window the rectangle stays empty, and no point lies in it.
        RECT bar{};
        ::GetWindowRect(ControlWindow(Control::TransparencyBar), &bar);
        if (::PtInRect(&bar, at) != FALSE && ::IsWindowVisible(window_) != FALSE) {
            TransparencyWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // A press of any button on the face moves the window, as one on a title bar would.
        ::ReleaseCapture();
        ::SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 0;
    case WM_SETCURSOR:
        // A control's default handling asks its parent first, so TRUE keeps the wait cursor over
        // the controls too.
        if (waitCursor_) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            Apply(logic_.WindowActivated());
        }
        // Goes on to DefWindowProcW, which does the system's own part of an activation.
        break;
    case WM_CLIPBOARDUPDATE:
        Apply(logic_.ClipboardChanged(::GetActiveWindow() == window_));
        return 0;
    case WM_TIMER:
        // A timer repeats until it is killed. Killing it before Apply makes it fire once and
        // leaves Apply free to start it again.
        if (wParam == NoteStoreTimer) {
            ::KillTimer(window_, NoteStoreTimer);
            Apply(logic_.NoteStoreDue());
        }
        return 0;
    case WM_CLOSE:
        // The system's close command.
        StoreNoteAndEnd();
        return 0;
    case WM_QUERYENDSESSION:
        // Agrees to the end of the session but stores nothing yet: another program may still
        // refuse, and WM_ENDSESSION then comes with FALSE.
        return TRUE;
    case WM_ENDSESSION:
        if (wParam != FALSE) {
            // Logging off ends the process without another message: the note goes now.
            Apply(logic_.ExitingNow());
        }
        return 0;
    case WM_DPICHANGED:
        DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace quorvel::win32
