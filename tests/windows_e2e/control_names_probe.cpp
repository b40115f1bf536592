// Writes, for each control of the running capture window, what a screen reader reads of it: a
// line "<id>\t<class>\t<window text>\t<accessible name>\t<check state>" in UTF-8 (texts with
// C escapes) to the file named by its argument, after a line "0\tfocus\t<the focused control's
// id>". The accessible name is oleacc's (AccessibleObjectFromWindow, accName), or "-" where wine's
// oleacc gives none.
#include <windows.h>

#include <oleacc.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

std::wstring WindowText(HWND window) {
    // WM_GETTEXT reaches another process's window, as a screen reader's does.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto read =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(read));
    return text;
}

std::string AccessibleName(HWND window) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        accessible == nullptr) {
        return "-";
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string result = "-";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) {
        result = Utf8(std::wstring(name, SysStringLen(name)));
        SysFreeString(name);
    }
    accessible->Release();
    return result;
}

// A field of the line: its backslashes, tabs and line breaks written as C escapes.
std::string Field(const std::string& text) {
    std::string field;
    for (const char c : text) {
        switch (c) {
        case '\\':
            field += "\\\\";
            break;
        case '\t':
            field += "\\t";
            break;
        case '\r':
            field += "\\r";
            break;
        case '\n':
            field += "\\n";
            break;
        default:
            field += c;
        }
    }
    return field;
}

std::string lines;

BOOL CALLBACK EachControl(HWND control, LPARAM) {
    wchar_t className[64] = {};
    GetClassNameW(control, className, 64);
    const auto check = SendMessageW(control, BM_GETCHECK, 0, 0);
    lines += std::to_string(GetDlgCtrlID(control)) + "\t" + Utf8(className) + "\t" +
             Field(Utf8(WindowText(control))) + "\t" + Field(AccessibleName(control)) + "\t" +
             std::to_string(check) + "\n";
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 2;
    }
    HWND window = FindWindowW(L"QuorvelCaptureWindow", nullptr);
    if (window == nullptr) {
        return 3;
    }
    // First the control that holds the keyboard focus, as the window's thread has it.
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    const DWORD threadId = GetWindowThreadProcessId(window, nullptr);
    const int focus = GetGUIThreadInfo(threadId, &thread) != 0 && thread.hwndFocus != nullptr
                          ? GetDlgCtrlID(thread.hwndFocus)
                          : 0;
    lines += "0\tfocus\t" + std::to_string(focus) + "\t-\t0\n";
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EnumChildWindows(window, &EachControl, 0);
    CoUninitialize();
    HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 4;
    }
    DWORD written = 0;
    WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
