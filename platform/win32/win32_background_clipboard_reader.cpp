#include "platform/win32/win32_background_clipboard_reader.h"

#include "platform/win32/win32_clipboard_reader.h"

#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace quorvel {
namespace {

constexpr UINT AnswerMessage = WM_APP + 1;
constexpr const wchar_t* ClassName = L"QuorvelClipboardAnswers";

// What a read's thread hands over; the message's receiver owns it.
struct Answered {
    std::uintptr_t read;
    ClipboardText text;
};

void RegisterClassOnce() {
    static const bool Registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ClassName;
        return ::RegisterClassExW(&windowClass) != 0;
    }();
    (void)Registered;
}

} // namespace

Win32BackgroundClipboardReader::Win32BackgroundClipboardReader(std::chrono::milliseconds bound)
    : bound_(bound) {
    RegisterClassOnce();
    messages_ = ::CreateWindowExW(0, ClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (messages_ != nullptr) {
        ::SetWindowLongPtrW(messages_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::SetWindowLongPtrW(messages_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageProc));
    }
}

Win32BackgroundClipboardReader::~Win32BackgroundClipboardReader() {
    if (messages_ != nullptr) {
        ::DestroyWindow(messages_);
    }
    // A read's thread that answers later finds no window: its post fails and it frees its
    // answer itself.
}

void Win32BackgroundClipboardReader::ReadText(std::function<void(ClipboardText)> done) {
    if (messages_ == nullptr) {
        // No window to answer through: read here, as the plain reader does.
        Win32ClipboardReader().ReadText(std::move(done));
        return;
    }
    const std::uintptr_t read = nextRead_++;
    waiting_.emplace(read, std::move(done));
    ::SetTimer(messages_, read, static_cast<UINT>(bound_.count()), nullptr);
    HWND answerTo = messages_;
    try {
        std::thread([answerTo, read] {
            Win32ClipboardReader().ReadText([answerTo, read](ClipboardText text) {
                auto answered = std::make_unique<Answered>(Answered{read, std::move(text)});
                if (::PostMessageW(answerTo, AnswerMessage, 0,
                                   reinterpret_cast<LPARAM>(answered.get())) != FALSE) {
                    static_cast<void>(answered.release()); // the window's handler owns it now
                }
            });
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: read here, as the plain reader does.
        ::KillTimer(messages_, read);
        auto here = std::move(waiting_[read]);
        waiting_.erase(read);
        Win32ClipboardReader().ReadText(std::move(here));
    }
}

void Win32BackgroundClipboardReader::Answer(std::uintptr_t read, ClipboardText text) {
    const auto found = waiting_.find(read);
    if (found == waiting_.end()) {
        return; // answered already, by the bound
    }
    ::KillTimer(messages_, read);
    auto done = std::move(found->second);
    waiting_.erase(found);
    done(std::move(text));
}

LRESULT CALLBACK Win32BackgroundClipboardReader::MessageProc(HWND window, UINT message,
                                                             WPARAM wParam, LPARAM lParam) {
    auto* reader = reinterpret_cast<Win32BackgroundClipboardReader*>(
        ::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == AnswerMessage) {
        const std::unique_ptr<Answered> answered(reinterpret_cast<Answered*>(lParam));
        if (reader != nullptr) {
            reader->Answer(answered->read, std::move(answered->text));
        }
        return 0;
    }
    if (message == WM_TIMER && reader != nullptr) {
        reader->Answer(static_cast<std::uintptr_t>(wParam), ClipboardText{false, {}});
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace quorvel
