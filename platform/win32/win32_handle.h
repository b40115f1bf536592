#pragma once

#include <windows.h>

namespace quorvel {

// Owns one kernel handle and closes it on every path out.
class Win32Handle final {
public:
    Win32Handle() = default;
    explicit Win32Handle(HANDLE handle) : handle_(handle) {}
    Win32Handle(const Win32Handle&) = delete;
    Win32Handle& operator=(const Win32Handle&) = delete;
    Win32Handle(Win32Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Win32Handle& operator=(Win32Handle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }
    ~Win32Handle() { Close(); }

    HANDLE get() const { return handle_; }
    bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    // Closes now and reports the close's own error (0 when it went well).
    DWORD Close() {
        if (!Valid()) {
            handle_ = nullptr;
            return 0;
        }
        const HANDLE handle = handle_;
        handle_ = nullptr;
        return ::CloseHandle(handle) ? 0 : ::GetLastError();
    }

private:
    HANDLE handle_ = nullptr;
};

} // namespace quorvel
