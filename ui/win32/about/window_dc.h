#pragma once

#include <windows.h>

#include <utility>

namespace quorvel::win32 {

// A window's device context from GetDC, released on every path out. The flames keep one for as
// long as they burn: under wine a GetDC and ReleaseDC a frame cost more than the frame's drawing.
class WindowDc final {
public:
    WindowDc() = default;
    explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    WindowDc(WindowDc&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDc& operator=(WindowDc&& other) noexcept {
        if (this != &other) {
            Release();
            window_ = std::exchange(other.window_, nullptr);
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    ~WindowDc() { Release(); }

    HDC get() const { return dc_; }
    void Release() {
        if (dc_ != nullptr) {
            ::ReleaseDC(window_, dc_);
            dc_ = nullptr;
        }
        window_ = nullptr;
    }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

} // namespace quorvel::win32
