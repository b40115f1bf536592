#include "ui/win32/about/about_window.h"

#include "platform/win32/utf16.h"
#include "platform/win32/win32_log.h"
#include "ui/logic/about_texts.h"
#include "ui/logic/window_layout.h"
#include "ui/win32/about/about_layout.h"
#include "ui/win32/about/about_resources.h"
#include "ui/win32/picture/device_pixels.h"
#include "ui/win32/picture/ppm_pixels.h"
#include "ui/win32/picture/resource_bytes.h"
#include "ui/win32/picture/skin_picture.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

namespace quorvel::win32 {
namespace {

constexpr const wchar_t* ClassName = L"QuorvelAboutWindow";
constexpr UINT_PTR FireTimer = 1;
constexpr UINT_PTR OkSubclass = 1;
constexpr int SiteLinkId = 101;
constexpr int MailLinkId = 102;
// A fixed single border with a title bar and no buttons: no system menu, so no close box.
constexpr DWORD WindowStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
// Topmost from its creation; layered for the main window's opacity; no icon in its title.
constexpr DWORD WindowExStyle =
    WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

std::wstring Wide(std::string_view text) {
    return WideFromUtf8(text);
}

// The display's refresh period: the flames are drawn once per refresh, not faster than the
// screen shows them (so they cost a small part of a core), and at 60 Hz where it cannot tell.
UINT FramePeriodMs() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    DWORD rate = 0;
    if (::EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) != FALSE) {
        rate = mode.dmDisplayFrequency;
    }
    if (rate < 24 || rate > 500) { // 0 and 1 mean the hardware's default
        rate = 60;
    }
    return std::max<UINT>(USER_TIMER_MINIMUM, 1000 / rate);
}

DibSection AboutPicture(UINT dpi, int width, int height) {
    const auto load = [](const wchar_t* name) {
        const auto pixels = PixelsFromPpm(ResourceBytes(name));
        return pixels ? DibSection(*pixels) : DibSection();
    };
    DibSection picture =
        load(dpi * 2 >= BaseDpi * 3 ? AboutPictureResource2x : AboutPictureResource);
    if (!picture.Valid()) {
        picture = load(AboutPictureResource);
    }
    if (!picture.Valid()) {
        // A damaged resource shows black under the flames rather than nothing at all.
        return DibSection(width, height);
    }
    if (picture.Width() == width && picture.Height() == height) {
        return picture;
    }
    return ScaledPicture(picture, width, height);
}

} // namespace

AboutWindow::AboutWindow(HWND mainWindow, PlayCueFn playSoundCue, Win32UrlOpener& opener)
    : mainWindow_(mainWindow), playSoundCue_(std::move(playSoundCue)), opener_(opener) {}

AboutWindow::~AboutWindow() {
    pictureDc_.Release();
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
}

HWND AboutWindow::Handle() {
    if (window_ == nullptr && !Create()) {
        return nullptr;
    }
    return window_;
}

bool AboutWindow::Create() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (::GetClassInfoExW(instance, ClassName, &windowClass) == FALSE) {
        windowClass.lpfnWndProc = &AboutWindow::WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = ClassName;
        if (::RegisterClassExW(&windowClass) == 0) {
            Log("quorvel.ui",
                "the About window's class could not be registered: error " +
                    std::to_string(::GetLastError()),
                LogLevel::Warning);
            return false;
        }
    }
    dpi_ = WindowDpi(mainWindow_);
    RECT frame = TwipsRect(layout::about::Window, dpi_);
    ::AdjustWindowRectEx(&frame, WindowStyle, FALSE, WindowExStyle);
    const std::wstring caption = Wide(about::Caption);
    // Owned by the main window: no task bar button of its own, always above its owner.
    window_ = ::CreateWindowExW(WindowExStyle, ClassName, caption.c_str(), WindowStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                frame.bottom - frame.top, mainWindow_, nullptr, instance, this);
    if (window_ == nullptr) {
        Log("quorvel.ui",
            "the About window could not be made: error " + std::to_string(::GetLastError()),
            LogLevel::Warning);
        return false;
    }
    CreateControls();
    CentreOnMonitor();
    return true;
}

void AboutWindow::CreateControls() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // Placed and given their fonts by LayOut, at this DPI and at every change of it.
    const auto child = [&](const wchar_t* kind, const std::wstring& text, DWORD style, int id = 0) {
        return ::CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                 window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 instance, nullptr);
    };

    // Made in tab (and z) order: the lines above the frames around them.
    // What the picture shows, for screen readers (a static's name is its text; owner-drawn, so
    // the text is not drawn).
    picture_ = child(L"STATIC", L"Закат над озером среди елей", SS_OWNERDRAW);
    versionLine_ = child(L"STATIC", Wide(about::VersionLine), SS_CENTER | SS_NOPREFIX);
    authorLine_ = child(L"STATIC", Wide(about::AuthorLine), SS_CENTER | SS_NOPREFIX);
    siteLink_ =
        child(L"STATIC", Wide(about::SiteAddress), SS_CENTER | SS_NOPREFIX | SS_NOTIFY, SiteLinkId);
    mailLink_ = child(L"STATIC", Wide(about::ContactAddress), SS_CENTER | SS_NOPREFIX | SS_NOTIFY,
                      MailLinkId);
    okButton_ = child(L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK);
    ::SetWindowSubclass(okButton_, &AboutWindow::OkButtonProcedure, OkSubclass,
                        reinterpret_cast<DWORD_PTR>(this));

    // Frames without caption: an etched box whose top edge sits half a line below the frame's
    // top, as a group box draws it; the stacked frames overlap by that much. Their texts are
    // not drawn; screen readers take them as the frames' names.
    constexpr DWORD FrameStyle = SS_ETCHEDFRAME | WS_CLIPSIBLINGS;
    versionFrame_ = child(L"STATIC", L"Версия", FrameStyle);
    authorFrame_ = child(L"STATIC", L"Автор", FrameStyle);
    // Disabled, as it was designed: it takes no input; its line reads like the others.
    ::EnableWindow(authorFrame_, FALSE);
    linksFrame_ = child(L"STATIC", L"Ссылки", FrameStyle);
    LayOut();
}

void AboutWindow::LayOut() {
    LOGFONTW face{};
    face.lfHeight = AboutPlacesAt(dpi_, 0).fontHeight;
    face.lfCharSet = RUSSIAN_CHARSET;
    face.lfQuality = CLEARTYPE_QUALITY;
    wcscpy_s(face.lfFaceName, L"Tahoma");
    GdiObject<HFONT> font(::CreateFontIndirectW(&face));
    face.lfUnderline = TRUE;
    GdiObject<HFONT> underlinedFont(::CreateFontIndirectW(&face));

    TEXTMETRICW metrics{};
    if (HDC dc = ::GetDC(window_)) {
        const HGDIOBJ old = ::SelectObject(dc, font.get());
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, old);
        ::ReleaseDC(window_, dc);
    }
    const AboutPlaces places = AboutPlacesAt(dpi_, metrics.tmHeight);
    const auto place = [&](HWND control, const RECT& at, HFONT with) {
        ::MoveWindow(control, at.left, at.top, at.right - at.left, at.bottom - at.top, FALSE);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(with), FALSE);
    };
    place(picture_, places.picture, font.get());
    place(versionLine_, places.versionLine, font.get());
    place(authorLine_, places.authorLine, font.get());
    place(siteLink_, places.siteLink, underlinedFont.get());
    place(mailLink_, places.mailLink, font.get());
    place(okButton_, places.okButton, font.get());
    place(versionFrame_, places.versionFrame, font.get());
    place(authorFrame_, places.authorFrame, font.get());
    place(linksFrame_, places.linksFrame, font.get());
    // The old fonts go only once no control uses them.
    font_ = std::move(font);
    underlinedFont_ = std::move(underlinedFont);

    // The picture of this DPI under the flames; the grids go on as they were.
    const RECT& picture = places.picture;
    canvas_ = std::make_unique<FireCanvas>(
        AboutPicture(dpi_, picture.right - picture.left, picture.bottom - picture.top),
        TwipsToPixels(layout::about::Picture.box.left, BaseDpi),
        TwipsToPixels(layout::about::Picture.box.top, BaseDpi), dpi_);
}

void AboutWindow::DpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    LayOut();
    // The system's rectangle keeps the window under the pointer while it crosses to the other
    // monitor, and holds the client area scaled with the frame of that DPI.
    ::SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void AboutWindow::CentreOnMonitor() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    HMONITOR on = ::MonitorFromWindow(mainWindow_ != nullptr ? mainWindow_ : window_,
                                      MONITOR_DEFAULTTOPRIMARY);
    if (::GetMonitorInfoW(on, &monitor) == FALSE) {
        return;
    }
    RECT own{};
    ::GetWindowRect(window_, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const RECT& work = monitor.rcWork;
    ::SetWindowPos(window_, HWND_TOPMOST, work.left + (work.right - work.left - width) / 2,
                   work.top + (work.bottom - work.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE);
}

void AboutWindow::OpenOver(BYTE alpha, HWND returnFocus) {
    if (Handle() == nullptr) {
        return;
    }
    returnFocus_ = returnFocus;
    ::ShowWindow(window_, SW_SHOW);
    ::SetWindowLongPtrW(window_, GWL_EXSTYLE,
                        ::GetWindowLongPtrW(window_, GWL_EXSTYLE) | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(window_, 0, alpha, LWA_ALPHA);
    ::SetForegroundWindow(window_);
    ::SetFocus(okButton_);
    if (mainWindow_ != nullptr) {
        ::EnableWindow(mainWindow_, FALSE);
    }
    shown_ = true;
    Log("quorvel.ui", "About window shown at opacity " + std::to_string(alpha));
    StartFire();
}

void AboutWindow::Close() {
    if (!shown_) {
        return;
    }
    StopFire();
    shown_ = false;
    if (mainWindow_ != nullptr) {
        // Enabled and activated before this window goes, so the activation goes back to it and
        // not to whatever window lies below.
        ::EnableWindow(mainWindow_, TRUE);
        ::SetForegroundWindow(mainWindow_);
        ::SetActiveWindow(mainWindow_);
        if (returnFocus_ != nullptr) {
            ::SetFocus(returnFocus_);
        }
    }
    ::ShowWindow(window_, SW_HIDE);
    Log("quorvel.ui", "About window closed after " + std::to_string(framesDrawn_) + " frames");
}

void AboutWindow::OkClicked() {
    if (playSoundCue_) {
        playSoundCue_("102");
    }
    Close();
}

void AboutWindow::OpenLink(const std::string& address) {
    opener_.SetOwner(Handle());
    const std::string words = opener_.OpenOrSayWhy(address);
    if (!words.empty() && window_ != nullptr) {
        const std::wstring text = Wide(words);
        ::MessageBoxW(window_, text.c_str(), L"Quorvel", MB_OK | MB_ICONWARNING);
    }
}

void AboutWindow::OpenHomePage() {
    OpenLink(std::string(about::HomePageAddress));
}

void AboutWindow::OpenMailLink() {
    OpenLink(about::MailLink());
}

void AboutWindow::StartFire() {
    // A running animation goes on as it is: a second opening never starts another.
    if (fireRunning_) {
        return;
    }
    fireRunning_ = ::SetTimer(window_, FireTimer, FramePeriodMs(), nullptr) != 0;
    if (fireRunning_) {
        // Held while shown: GDI brings a held DC's visible region up to date when the window
        // moves, as it does for a class's own DC.
        pictureDc_ = WindowDc(picture_);
    }
}

void AboutWindow::StopFire() {
    if (fireRunning_) {
        ::KillTimer(window_, FireTimer);
        fireRunning_ = false;
        pictureDc_.Release();
    }
}

void AboutWindow::DrawFireFrame() {
    canvas_->Step(grids_, random_);
    ++framesDrawn_;
    if (pictureDc_.get() != nullptr) {
        canvas_->BlitFlames(pictureDc_.get());
    }
}

LRESULT CALLBACK AboutWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<AboutWindow*>(create->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<AboutWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT AboutWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        // Hiding runs between frames, in a handler: the state is tested when the frame is due.
        if (wParam == FireTimer && shown_) {
            DrawFireFrame();
        }
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDOK && code == BN_CLICKED) {
            OkClicked();
        } else if (id == IDCANCEL) {
            Close(); // Esc, where a dialog loop turned it into IDCANCEL
        } else if (id == SiteLinkId && code == STN_CLICKED) {
            OpenHomePage();
        } else if (id == MailLinkId && code == STN_CLICKED) {
            OpenMailLink();
        }
        return 0;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->hwndItem == picture_ && canvas_ != nullptr) {
            canvas_->Blit(item->hDC);
            return TRUE;
        }
        break;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        if (HDC dc = ::BeginPaint(window_, &paint)) {
            // The one black point at the client area's top left that every frame has.
            const int point = ::MulDiv(1, static_cast<int>(dpi_), 96);
            ::PatBlt(dc, 0, 0, point, point, BLACKNESS);
            ::EndPaint(window_, &paint);
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC: {
        const auto dc = reinterpret_cast<HDC>(wParam);
        const auto control = reinterpret_cast<HWND>(lParam);
        ::SetBkMode(dc, TRANSPARENT);
        if (control == siteLink_ || control == mailLink_) {
            ::SetTextColor(dc, ::GetSysColor(COLOR_HOTLIGHT));
        }
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR: {
        const auto over = reinterpret_cast<HWND>(wParam);
        if (over == siteLink_ || over == mailLink_) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            ::SetFocus(okButton_);
        }
        return 0;
    case WM_DPICHANGED:
        // Moved onto a monitor of another DPI: its places, fonts and picture at that DPI.
        DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        // The system's close closes as Esc does; the window itself lives on.
        Close();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK AboutWindow::OkButtonProcedure(HWND button, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* about = reinterpret_cast<AboutWindow*>(self);
    if (message == WM_GETDLGCODE) {
        // Esc and Enter come to the button itself, not to a dialog loop around it.
        return DLGC_WANTALLKEYS | ::DefSubclassProc(button, message, wParam, lParam);
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        about->Close();
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        // Enter on the focused button presses it, as Space does.
        about->OkClicked();
        return 0;
    }
    if (message == WM_CHAR && (wParam == VK_ESCAPE || wParam == VK_RETURN)) {
        return 0; // handled as keys above; no beep
    }
    return ::DefSubclassProc(button, message, wParam, lParam);
}

} // namespace quorvel::win32
