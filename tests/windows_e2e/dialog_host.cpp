// Stands in for the main window, to drive the About window and the folder dialog end to end until
// quorvel.exe has the buttons for them. Logs what a test looks for through the program's log
// (QUORVEL_LOG_FILE, QT_LOGGING_RULES), under quorvel.ui:
//   dialog_host.exe about ALPHA   the About window over a plain main window at opacity ALPHA;
//                                 the key A in the main window opens it again, H opens the home
//                                 page from the main window; ends when the main window closes.
//   dialog_host.exe picker        the save folder's dialog over the main window; logs what the
//                                 status line and the tree's selection show as they change, then
//                                 what was chosen, and ends.
#include "platform/win32/utf16.h"
#include "platform/win32/win32_cue_player.h"
#include "platform/win32/win32_log.h"
#include "platform/win32/win32_url_opener.h"
#include "ui/win32/about/about_window.h"
#include "ui/win32/picker/folder_picker.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <atomic>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>

namespace {

using quorvel::win32::Log;

constexpr wchar_t ClassName[] = L"QuorvelDialogHost";
// The shell dialog's status line and tree, by their control ids.
constexpr int StatusLineId = 0x3743;
constexpr int TreeId = 0x3741;

std::unique_ptr<quorvel::win32::AboutWindow> about;
BYTE aboutAlpha = 255;

LRESULT CALLBACK MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ENABLE:
        Log("quorvel.ui", wParam != FALSE ? "main window enabled" : "main window disabled");
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            Log("quorvel.ui", "main window active");
        }
        break;
    case WM_KEYDOWN:
        Log("quorvel.ui", "main window key " + std::to_string(wParam));
        if (wParam == 'A' && about != nullptr) {
            about->OpenOver(aboutAlpha);
        } else if (wParam == 'H' && about != nullptr) {
            about->OpenHomePage();
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::wstring TextOf(HWND control) {
    wchar_t text[4096] = {};
    GetWindowTextW(control, text, static_cast<int>(std::size(text)));
    return text;
}

std::wstring SelectedItemText(HWND tree) {
    const auto item =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (item == nullptr) {
        return L"(none)";
    }
    wchar_t text[1024] = {};
    TVITEMW request{};
    request.mask = TVIF_TEXT;
    request.hItem = item;
    request.pszText = text;
    request.cchTextMax = static_cast<int>(std::size(text));
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request));
    return text;
}

// Reads the dialog the way a screen reader does, from outside its handlers: logs the tree's
// selected item and the status line each time either changes.
void WatchDialog(HWND owner, const std::atomic<bool>& done) {
    std::wstring lastLine;
    while (!done) {
        HWND dialog = nullptr;
        while ((dialog = FindWindowExW(nullptr, dialog, L"#32770", nullptr)) != nullptr) {
            if (GetWindow(dialog, GW_OWNER) == owner) {
                break;
            }
        }
        if (dialog != nullptr) {
            const std::wstring line = L"selected: " + SelectedItemText(GetDlgItem(dialog, TreeId)) +
                                      L" | status: " + TextOf(GetDlgItem(dialog, StatusLineId));
            if (line != lastLine) {
                lastLine = line;
                Log("quorvel.ui", quorvel::Utf8FromWide(line));
            }
        }
        // Polled: the dialog's changes raise no event in another thread.
        Sleep(20);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"about" && argc > 2) {
        aboutAlpha = static_cast<BYTE>(std::wcstol(argv[2], nullptr, 10));
    }
    LocalFree(argv);
    InitCommonControls();

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MainProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = ClassName;
    if (RegisterClassExW(&windowClass) == 0) {
        return 1;
    }
    HWND main = CreateWindowExW(0, ClassName, L"Dialog host", WS_OVERLAPPEDWINDOW, 40, 40, 300, 150,
                                nullptr, nullptr, instance, nullptr);
    if (main == nullptr) {
        return 1;
    }
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);

    if (mode == L"picker") {
        std::atomic<bool> done{false};
        std::thread watcher(WatchDialog, main, std::cref(done));
        const auto chosen = quorvel::win32::ChooseSaveFolder(main);
        done = true;
        watcher.join();
        Log("quorvel.ui", chosen ? "folder box: " + *chosen : "folder box unchanged");
        DestroyWindow(main);
        return 0;
    }

    quorvel::Win32CuePlayer cues;
    quorvel::Win32UrlOpener opener(main);
    about = std::make_unique<quorvel::win32::AboutWindow>(
        main, [&cues](std::string_view cue) { cues.Play(cue); }, opener);
    about->OpenOver(aboutAlpha);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    about.reset();
    return static_cast<int>(message.wParam);
}
