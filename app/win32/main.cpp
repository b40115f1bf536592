// quorvel.exe: the Windows program's start. Takes the command line, the single-instance lock,
// undoes a save a crash cut short, builds the services and the window, and runs the messages.
// Nothing here decides how the window behaves: that is ui/logic's, carried out by ui/win32.
#include "app/win32/program_services.h"
#include "platform/win32/win32_command_line.h"
#include "platform/win32/win32_instance_lock.h"
#include "ui/win32/capture_window.h"

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <utility>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    using namespace quorvel;
    // Every character after the program's name is data, taken before anything else runs.
    std::string sourceText = SourceTextOfThisProcess();
    // One instance per session: a second start ends here, before any window or setting.
    Win32InstanceLock instanceLock;
    if (!instanceLock.TryAcquire()) {
        return 0;
    }
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES;
    ::InitCommonControlsEx(&controls);

    win32::ProgramServices services; // the journal's recovery runs as the files are made
    win32::CaptureWindowStart start = services.WindowStart(std::move(sourceText));
    win32::CaptureWindow window(services.WindowServices(), std::move(start));
    if (!window.Create()) {
        return 1;
    }
    services.SetMainWindow(window);
    window.Load();
    window.ShowCentred();

    MSG message;
    for (;;) {
        // Peeking answers the messages sent meanwhile; only an empty queue, every paint done,
        // leaves time for what is out of sight.
        if (window.HasIdleWork() && ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) == 0) {
            window.DoIdleWork();
            continue;
        }
        if (::GetMessageW(&message, nullptr, 0, 0) <= 0) {
            break;
        }
        if (!window.TakeKey(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    // The window ends the process itself; a quit message without it ends here.
    return 0;
}
