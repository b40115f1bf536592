#include "ui/win32/failure_balloon.h"

#include <string>

namespace quorvel::win32 {
namespace {

constexpr UINT_PTR HideTimer = 1;
constexpr COLORREF Face = RGB(0xff, 0xf4, 0xd6);
constexpr COLORREF Ink = RGB(0x20, 0x20, 0x20);
constexpr int Margin = 4;

} // namespace

FailureBalloon::FailureBalloon(HWND owner) : face_(::CreateSolidBrush(Face)) {
    static const bool Registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &FailureBalloon::WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = ClassName;
        return ::RegisterClassExW(&windowClass) != 0;
    }();
    (void)Registered;
    window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, ClassName, L"",
                                WS_POPUP | WS_BORDER, 0, 0, 0, 0, owner, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    if (window_ != nullptr) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
}

FailureBalloon::~FailureBalloon() {
    if (window_ != nullptr) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
}

void FailureBalloon::ShowBelow(HWND anchor, const std::wstring& words, HFONT font) {
    if (window_ == nullptr) {
        return;
    }
    font_ = font;
    ::SetWindowTextW(window_, words.c_str());
    RECT place{};
    ::GetWindowRect(anchor, &place);
    // As wide as the anchor; as high as the words need there.
    RECT room{0, 0, place.right - place.left - 2 * Margin, 0};
    HDC dc = ::GetDC(window_);
    const HGDIOBJ old = ::SelectObject(dc, font_);
    ::DrawTextW(dc, words.c_str(), -1, &room, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(window_, dc);
    ::SetWindowPos(window_, HWND_TOPMOST, place.left, place.bottom + 2, place.right - place.left,
                   room.bottom + 2 * Margin + 2, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(window_, nullptr, TRUE);
    ::SetTimer(window_, HideTimer, ShownMilliseconds, nullptr);
    ::NotifyWinEvent(EVENT_SYSTEM_ALERT, window_, OBJID_CLIENT, CHILDID_SELF);
}

LRESULT CALLBACK FailureBalloon::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    auto* self = reinterpret_cast<FailureBalloon*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        RECT area{};
        ::GetClientRect(window, &area);
        if (self != nullptr) {
            ::FillRect(dc, &area, self->face_.get());
            const HGDIOBJ old = ::SelectObject(dc, self->font_);
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, Ink);
            std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(
                ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
            ::InflateRect(&area, -Margin, -Margin);
            ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                        DT_WORDBREAK | DT_NOPREFIX);
            ::SelectObject(dc, old);
        }
        ::EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER:
        ::KillTimer(window, HideTimer);
        ::ShowWindow(window, SW_HIDE);
        return 0;
    case WM_LBUTTONDOWN:
        ::ShowWindow(window, SW_HIDE); // a click puts it away at once
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace quorvel::win32
