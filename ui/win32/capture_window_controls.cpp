// The capture window's controls at their places in the layout table, their names for screen
// readers, their fonts, colours, tool tips and the skin under them.
#include "platform/win32/utf16.h"
#include "ui/logic/opacity_bar.h"
#include "ui/logic/window_keys.h"
#include "ui/win32/capture_window.h"
#include "ui/win32/control_words.h"
#include "ui/win32/edit_filters.h"
#include "ui/win32/key_names.h"
#include "ui/win32/picture/device_pixels.h"
#include "ui/win32/picture/skin_picture.h"
#include "ui/win32/skin_words.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <string>

namespace quorvel::win32 {
namespace {

constexpr COLORREF PanelInk = RGB(0xe4, 0xea, 0xf1);
constexpr COLORREF DisabledInk = RGB(0x8a, 0x96, 0xa5);
constexpr double PanelPoints = 8.25;

const layout::ControlPlace* PlaceOf(Control control) {
    switch (control) {
    case Control::CloseButton:
        return &layout::CloseButton;
    case Control::NameBox:
    case Control::NameLabel:
        return &layout::NameBox;
    case Control::SourceOption:
        return &layout::SourceOption;
    case Control::FolderModeBox:
        return &layout::FolderModeBox;
    case Control::SettingsButton:
        return &layout::SettingsButton;
    case Control::ClearNameButton:
        return &layout::ClearNameButton;
    case Control::PasteNameButton:
        return &layout::PasteNameButton;
    case Control::SaveButton:
        return &layout::SaveButton;
    case Control::HomePageButton:
        return &layout::HomePageButton;
    case Control::NotePadButton:
        return &layout::NotePadButton;
    case Control::PanelHeading:
        return &layout::PanelHeading;
    case Control::PrefixLabel:
        return &layout::PrefixLabel;
    case Control::PrefixBox:
        return &layout::PrefixBox;
    case Control::TransparencyLabel:
        return &layout::TransparencyLabel;
    case Control::TransparencyBar:
        return &layout::TransparencyBar;
    case Control::SoundsBox:
        return &layout::SoundsBox;
    case Control::TopmostBox:
        return &layout::TopmostBox;
    case Control::AboutButton:
        return &layout::AboutButton;
    case Control::TimeAndDateBox:
        return &layout::TimeAndDateBox;
    case Control::SaveFolderLabel:
        return &layout::SaveFolderLabel;
    case Control::SaveFolderBox:
        return &layout::SaveFolderBox;
    case Control::SaveFolderButton:
        return &layout::SaveFolderButton;
    case Control::NotePad:
    case Control::NotesLabel:
        return &layout::NotePad;
    case Control::End:
        break;
    }
    return nullptr;
}

bool IsPictureButton(Control control) {
    switch (control) {
    case Control::CloseButton:
    case Control::SettingsButton:
    case Control::ClearNameButton:
    case Control::PasteNameButton:
    case Control::SaveButton:
    case Control::HomePageButton:
    case Control::NotePadButton:
    case Control::AboutButton:
        return true;
    default:
        return false;
    }
}

// A picture button keeps no focus from a click, as the Linux window's click areas: the focus
// goes back where the user left it (the name box, for Enter) once the click is done, unless the
// click's handler gave it elsewhere; the button needs it while pressed, or it drops the click.
constexpr const wchar_t* FocusBefore = L"QuorvelFocusBefore";

LRESULT CALLBACK KeepFocusProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR /*data*/) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (HWND before = ::GetFocus(); before != button) {
            ::SetPropW(button, FocusBefore, before);
        }
        break;
    case WM_LBUTTONUP: {
        const LRESULT result = ::DefSubclassProc(button, message, wParam, lParam);
        auto* before = static_cast<HWND>(::RemovePropW(button, FocusBefore));
        if (before != nullptr && ::IsWindow(before) != FALSE && ::GetFocus() == button) {
            ::SetFocus(before);
        }
        return result;
    }
    case WM_NCDESTROY:
        ::RemovePropW(button, FocusBefore);
        ::RemoveWindowSubclass(button, &KeepFocusProc, id);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(button, message, wParam, lParam);
}

} // namespace

HWND CaptureWindow::MakeControl(Control control, const wchar_t* windowClass, const wchar_t* text,
                                DWORD style, DWORD exStyle) {
    // Made at its place, in its font: under wine every later move of a child costs a round trip
    // to the server, and the window shows only once they are all done. The panel's are made
    // hidden: on a shown window each visible one made costs a paint.
    const ControlBox box = BoxOf(control);
    const DWORD shown = makingPanel_ ? 0 : WS_VISIBLE;
    HWND made = ::CreateWindowExW(
        exStyle, windowClass, text, WS_CHILD | shown | WS_CLIPSIBLINGS | style, box.left, box.top,
        box.width, box.height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control)),
        ::GetModuleHandleW(nullptr), nullptr);
    controls_[static_cast<std::size_t>(static_cast<int>(control) - FirstControl)] = made;
    if (made != nullptr) {
        ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control)), FALSE);
    }
    if (made != nullptr && IsPictureButton(control)) {
        ::SetWindowSubclass(made, &KeepFocusProc, 1, 0);
    }
    return made;
}

CaptureWindow::ControlBox CaptureWindow::BoxOf(Control control) const {
    const layout::ControlPlace* place = PlaceOf(control);
    if (place == nullptr) {
        return {};
    }
    const RECT box = TwipsRect(place->box, dpi_);
    // The name label keeps its place right before the name box in the z-order, where
    // screen readers look for an edit box's label, and takes no room.
    const bool label = control == Control::NameLabel || control == Control::NotesLabel;
    return {box.left, box.top, label ? 0 : box.right - box.left, label ? 0 : box.bottom - box.top};
}

HFONT CaptureWindow::FontOf(Control control) const {
    return control == Control::PanelHeading ? boldFont_.get() : font_.get();
}

void CaptureWindow::CreateControls() {
    // In the order of the Linux window; the picture buttons are owner drawn, showing the skin
    // under them, and named by their window text.
    const DWORD picture = BS_OWNERDRAW;
    MakeControl(Control::CloseButton, WC_BUTTONW, words::Close, picture);
    // The name box's label for screen readers comes right before it, out of sight behind it.
    MakeControl(Control::NameLabel, WC_STATICW, words::NameBox, SS_LEFT);
    HWND nameBox =
        MakeControl(Control::NameBox, WC_EDITW, L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER);
    FilterAsNameBox(nameBox);
    MakeControl(Control::SourceOption, WC_BUTTONW, words::Source, BS_AUTOCHECKBOX);
    MakeControl(Control::FolderModeBox, WC_BUTTONW, words::Folder, BS_3STATE);
    MakeControl(Control::SettingsButton, WC_BUTTONW, words::Settings, picture);
    MakeControl(Control::ClearNameButton, WC_BUTTONW, words::ClearName, picture);
    MakeControl(Control::PasteNameButton, WC_BUTTONW, words::PasteName, picture);
    MakeControl(Control::SaveButton, WC_BUTTONW, words::Save, picture);
    MakeControl(Control::HomePageButton, WC_BUTTONW, words::HomePage, picture);
    MakeControl(Control::NotePadButton, WC_BUTTONW, words::NotePadButton, picture);
    // The folded window's captioned boxes draw their words in the panel's colours: the theme
    // would draw them dark on the dark face.
    for (const Control box : {Control::SourceOption, Control::FolderModeBox}) {
        ::SetWindowTheme(ControlWindow(box), L"", L"");
    }
}

void CaptureWindow::EnsurePanel() {
    if (!panelMade_) {
        MakePanel();
    }
}

void CaptureWindow::ShowPanel() {
    EnsurePanel();
    if (panelShown_) {
        return;
    }
    panelShown_ = true;
    // While the window is still folded, out of sight: they are drawn with the unfolding that
    // comes next, so nothing is redrawn for them now. The note pad and the panel's heading are
    // shown and hidden by the fold's own steps.
    for (const Control control :
         {Control::NotesLabel, Control::PrefixLabel, Control::PrefixBox, Control::TransparencyLabel,
          Control::TransparencyBar, Control::SoundsBox, Control::TopmostBox, Control::AboutButton,
          Control::TimeAndDateBox, Control::SaveFolderLabel, Control::SaveFolderBox,
          Control::SaveFolderButton}) {
        ::SetWindowPos(ControlWindow(control), nullptr, 0, 0, 0, 0,
                       SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                           SWP_NOREDRAW);
    }
}

void CaptureWindow::MakePanel() {
    panelMade_ = true;
    makingPanel_ = true;
    const DWORD picture = BS_OWNERDRAW;
    // Made after the folded window's controls, they follow them in the z-order and the Tab
    // order, as they did when they were made with the window.
    // The note pad lies in front of every control of the panel: made before them, it is on
    // top in the z-order.
    MakeControl(Control::NotesLabel, WC_STATICW, words::Notes, SS_LEFT);
    HWND notePad = MakeControl(Control::NotePad, WC_EDITW, L"",
                               ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL |
                                   WS_BORDER | WS_TABSTOP);
    // The store keeps a note of up to 16 MiB of escaped text: six bytes a unit at most.
    ::SendMessageW(notePad, EM_SETLIMITTEXT, (16U << 20) / 6, 0);

    // Labels take their presses (SS_NOTIFY), so a press on one does not drag the window.
    MakeControl(Control::PanelHeading, WC_STATICW, words::Heading, SS_LEFT | SS_NOTIFY);
    MakeControl(Control::PrefixLabel, WC_STATICW, words::Prefix,
                SS_LEFT | SS_NOTIFY | SS_ENDELLIPSIS);
    // Made with the prefix as loaded, so its making is no change of the prefix.
    HWND prefixBox =
        MakeControl(Control::PrefixBox, WC_EDITW, WideFromUtf8(panelAside_.prefix).c_str(),
                    ES_AUTOHSCROLL | WS_BORDER);
    FilterAsPrefixBox(prefixBox);
    MakeControl(Control::TransparencyLabel, WC_STATICW, words::Transparency,
                SS_LEFT | SS_NOTIFY | SS_ENDELLIPSIS);
    HWND bar = MakeControl(Control::TransparencyBar, WC_SCROLLBARW, words::Transparency, SBS_HORZ);
    // Position 0 is the left end, opacity 255: the bar shows 255 - position.
    SCROLLINFO range{};
    range.cbSize = sizeof(range);
    range.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    range.nMin = 0;
    range.nMax = OpaqueAlpha - ClearestAlpha;
    range.nPage = 0;
    range.nPos = OpaqueAlpha - alpha_;
    ::SetScrollInfo(bar, SB_CTL, &range, FALSE);
    MakeControl(Control::SoundsBox, WC_BUTTONW, words::Sounds, BS_3STATE);
    SetCheckValue(Control::SoundsBox, panelAside_.sounds);
    HWND topmost = MakeControl(Control::TopmostBox, WC_BUTTONW, words::Topmost, BS_CHECKBOX);
    ::EnableWindow(topmost, FALSE);
    MakeControl(Control::AboutButton, WC_BUTTONW, words::About, picture);
    HWND timeAndDate =
        MakeControl(Control::TimeAndDateBox, WC_BUTTONW, words::TimeAndDate, BS_CHECKBOX);
    ::EnableWindow(timeAndDate, FALSE);
    MakeControl(Control::SaveFolderLabel, WC_STATICW, words::FolderPath,
                SS_LEFT | SS_NOTIFY | SS_ENDELLIPSIS);
    MakeControl(Control::SaveFolderBox, WC_EDITW, WideFromUtf8(SaveFolderText()).c_str(),
                ES_AUTOHSCROLL | ES_READONLY | WS_BORDER);
    MakeControl(Control::SaveFolderButton, WC_BUTTONW, L">", BS_PUSHBUTTON);

    for (const Control box : {Control::SoundsBox, Control::TopmostBox, Control::TimeAndDateBox}) {
        ::SetWindowTheme(ControlWindow(box), L"", L"");
    }
    LoadAboutIcon();
    // From here on the controls hold the values.
    panelAside_ = {};
    makingPanel_ = false;
}

void CaptureWindow::PlaceControls() {
    for (int id = FirstControl; id < static_cast<int>(Control::End); ++id) {
        const auto control = static_cast<Control>(id);
        HWND made = ControlWindow(control);
        if (PlaceOf(control) == nullptr || made == nullptr) {
            continue;
        }
        const ControlBox box = BoxOf(control);
        ::SetWindowPos(made, nullptr, box.left, box.top, box.width, box.height,
                       SWP_NOACTIVATE | SWP_NOZORDER);
        ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control)), FALSE);
    }
    LoadAboutIcon();
}

void CaptureWindow::LoadAboutIcon() {
    if (aboutIcon_ != nullptr) {
        ::DestroyIcon(aboutIcon_);
    }
    const int iconSide = TwipsToPixels(layout::AboutButton.box.width, dpi_);
    aboutIcon_ = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1),
                                                 IMAGE_ICON, iconSide, iconSide, LR_DEFAULTCOLOR));
}

void CaptureWindow::MakeFonts() {
    const auto font = [this](bool bold) {
        LOGFONTW description{};
        description.lfHeight = PointsToFontHeight(PanelPoints, dpi_);
        description.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        description.lfCharSet = RUSSIAN_CHARSET;
        description.lfQuality = CLEARTYPE_QUALITY;
        wcscpy_s(description.lfFaceName, L"Tahoma");
        return ::CreateFontIndirectW(&description);
    };
    font_.Reset(font(false));
    boldFont_.Reset(font(true));
}

void CaptureWindow::MakeSkin() {
    skin_ = LoadSkinPicture(dpi_);
    DrawSkinWords(skin_, dpi_, words::Source, words::Folder);
}

void CaptureWindow::AddToolTips() {
    toolTips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (toolTips_ == nullptr) {
        return;
    }
    ::SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, 400);
    // What the control is for, then its keys, so the mouse user learns them too.
    const auto tip = [this](Control control, const wchar_t* what, WindowKeyRole role) {
        // The tool tip keeps a copy of the text.
        std::wstring text = std::wstring(what) + L" (" + KeyName(KeyOf(role)) + L")";
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(ControlWindow(control));
        tool.lpszText = text.data();
        ::SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    };
    tip(Control::SaveButton, words::Save, WindowKeyRole::Save);
    tip(Control::SettingsButton, words::Settings, WindowKeyRole::SettingsPanel);
    tip(Control::NotePadButton, words::NotePadButton, WindowKeyRole::NotePad);
    tip(Control::ClearNameButton, words::ClearName, WindowKeyRole::ClearName);
    tip(Control::PasteNameButton, words::PasteName, WindowKeyRole::PasteName);
    tip(Control::HomePageButton, words::HomePage, WindowKeyRole::HomePage);
    tip(Control::CloseButton, words::Close, WindowKeyRole::Close);
    tip(Control::SourceOption, words::Source, WindowKeyRole::SourceOption);
    tip(Control::FolderModeBox, words::Folder, WindowKeyRole::FolderModeBox);
    tip(Control::AboutButton, words::About, WindowKeyRole::About);
    tip(Control::SoundsBox, words::Sounds, WindowKeyRole::Sounds);
    tip(Control::SaveFolderButton, words::ChooseFolder, WindowKeyRole::ChooseFolder);
    tip(Control::PrefixBox, words::Prefix, WindowKeyRole::FocusPrefix);
    tip(Control::TransparencyBar, words::Transparency, WindowKeyRole::FocusTransparency);
}

void CaptureWindow::DrawPictureButton(const DRAWITEMSTRUCT& item) const {
    const auto control = static_cast<Control>(item.CtlID);
    if (!IsPictureButton(control)) {
        return;
    }
    const RECT& area = item.rcItem;
    // The skin under the button, or the face below it; the About button shows the icon.
    ::FillRect(item.hDC, &area, face_.get());
    if (skin_.Valid()) {
        RECT place{};
        ::GetWindowRect(item.hwndItem, &place);
        ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
        HDC source = ::CreateCompatibleDC(item.hDC);
        const HGDIOBJ old = ::SelectObject(source, skin_.Bitmap());
        ::BitBlt(item.hDC, 0, 0, area.right - area.left, area.bottom - area.top, source, place.left,
                 place.top, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
    }
    if (control == Control::AboutButton && aboutIcon_ != nullptr) {
        ::DrawIconEx(item.hDC, 0, 0, aboutIcon_, area.right - area.left, area.bottom - area.top, 0,
                     nullptr, DI_NORMAL);
    }
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT ring = area;
        ::DrawFocusRect(item.hDC, &ring);
    }
}

void CaptureWindow::Paint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window_, &paint);
    RECT client{};
    ::GetClientRect(window_, &client);
    ::FillRect(dc, &client, face_.get());
    if (skin_.Valid()) {
        // At its own size from the top-left corner, neither stretched nor tiled.
        HDC source = ::CreateCompatibleDC(dc);
        const HGDIOBJ old = ::SelectObject(source, skin_.Bitmap());
        ::BitBlt(dc, 0, 0, skin_.Width(), skin_.Height(), source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
    }
    // The frame of the unfolded area: a one-pixel line.
    const RECT frame = TwipsRect(layout::UnfoldedFrame, dpi_);
    GdiObject<HBRUSH> line(::CreateSolidBrush(PanelInk));
    ::FrameRect(dc, &frame, line.get());
    ::EndPaint(window_, &paint);
}

LRESULT CaptureWindow::ControlColours(HDC dc, HWND control) {
    // The read-only folder box keeps the system's look.
    if (control == ControlWindow(Control::SaveFolderBox)) {
        return ::DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                reinterpret_cast<LPARAM>(control));
    }
    ::SetTextColor(dc, ::IsWindowEnabled(control) != FALSE ? PanelInk : DisabledInk);
    ::SetBkColor(dc, RGB(0x2a, 0x36, 0x45));
    return reinterpret_cast<LRESULT>(face_.get());
}

} // namespace quorvel::win32
