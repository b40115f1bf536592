// The least a Win32 program can show: one borderless, topmost popup without a taskbar button, the
// size of the folded capture window, that ends on Enter, Esc or a close. It is the end-to-end
// harness's smoke test and the start-up benchmark's reference under the same wine. With the
// argument "text" it also shows one line in a Tahoma font, made before the window shows, as a
// program with words must: under wine the first font costs the start the font system's set-up.
// With "controls" it first loads what any window of common controls that keeps its files in the
// user's known folders loads before it shows: comctl32 with its classes, and the shell's
// SHGetKnownFolderPath, run once. Both are looked up at run time, so the plain window's imports
// stay those of the least window.
#include <windows.h>

#include <commctrl.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace {

constexpr wchar_t ClassName[] = L"QuorvelBareWindow";
// 3915 x 1320 twips at 96 dots per inch.
constexpr int Width = 261;
constexpr int Height = 88;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// What the "controls" reference pays before its window: false when a part is missing.
bool LoadCommonControlsAndShell() {
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    HMODULE com = LoadLibraryW(L"ole32.dll");
    if (controls == nullptr || shell == nullptr || com == nullptr) {
        return false;
    }
    using InitControls = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    using KnownFolderPath = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
    using FreeMemory = void(WINAPI*)(LPVOID);
    const auto init = reinterpret_cast<InitControls>(
        reinterpret_cast<void*>(GetProcAddress(controls, "InitCommonControlsEx")));
    const auto folder = reinterpret_cast<KnownFolderPath>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")));
    const auto release =
        reinterpret_cast<FreeMemory>(reinterpret_cast<void*>(GetProcAddress(com, "CoTaskMemFree")));
    if (init == nullptr || folder == nullptr || release == nullptr) {
        return false;
    }
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    init(&classes);
    PWSTR path = nullptr;
    const bool found = SUCCEEDED(folder(FOLDERID_RoamingAppData, 0, nullptr, &path));
    release(path);
    return found;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR commandLine, int /*show*/) {
    if (commandLine != nullptr && lstrcmpW(commandLine, L"controls") == 0 &&
        !LoadCommonControlsAndShell()) {
        return 1;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = ClassName;
    if (RegisterClassExW(&windowClass) == 0) {
        return 1;
    }
    HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, ClassName, L"Quorvel bare window",
                        WS_POPUP, 200, 200, Width, Height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    HFONT font = nullptr;
    if (commandLine != nullptr && lstrcmpW(commandLine, L"text") == 0) {
        // 8.25 points at 96 dots per inch.
        font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                           DEFAULT_PITCH, L"Tahoma");
        HWND line =
            CreateWindowExW(0, L"STATIC", L"Text-02.01.2027-11.20.00", WS_CHILD | WS_VISIBLE, 8, 20,
                            245, 19, window, nullptr, instance, nullptr);
        SendMessageW(line, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (font != nullptr) {
        DeleteObject(font);
    }
    return static_cast<int>(message.wParam);
}
