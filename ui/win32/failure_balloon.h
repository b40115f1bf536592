#pragma once

#include "ui/win32/gdi_object.h"

#include <windows.h>

#include <string>

namespace quorvel::win32 {

// Words below a control for a few seconds: why a save failed. A small owned window that never
// takes the focus; the main window keeps its place, size and focus. Its window text is the
// words, and it is announced to screen readers as an alert.
class FailureBalloon final {
public:
    static constexpr const wchar_t* ClassName = L"QuorvelFailureBalloon";
    static constexpr UINT ShownMilliseconds = 8000;

    explicit FailureBalloon(HWND owner);
    FailureBalloon(const FailureBalloon&) = delete;
    FailureBalloon& operator=(const FailureBalloon&) = delete;
    ~FailureBalloon();

    void ShowBelow(HWND anchor, const std::wstring& words, HFONT font);
    HWND Handle() const { return window_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    GdiObject<HBRUSH> face_;
};

} // namespace quorvel::win32
