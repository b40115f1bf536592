#include "platform/qt/log_category.h"
#include "platform/services/key_input.h"
#include "platform/services/platform_services.h"
#include "platform/services/taskbar_hint.h"
#include "platform/services/window_position.h"
#include "platform/win32/win32_clipboard_reader.h"
#include "platform/win32/win32_command_line.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_instance_lock.h"
#include "platform/win32/win32_journal_path.h"
#include "platform/win32/win32_process_control.h"
#include "platform/win32/win32_program_folder.h"
#include "platform/win32/win32_recovery_text.h"
#include "platform/win32/win32_system_clock.h"

#include <QDir>
#include <QGuiApplication>
#include <QSessionManager>
#include <QString>
#include <QWindow>

#include <windows.h>

#include <cstdio>
#include <utility>

namespace quorvel {

EarlyServices MakeEarlyServices(int /*argc*/, char** /*argv*/) {
    // main's arguments are in the ANSI code page and split; the wide command line is the text
    // as it was given.
    return {SourceTextOfThisProcess(), std::make_unique<Win32InstanceLock>()};
}

namespace {

// The system's fonts need no loading of a configuration here.
class NoFontWarmUp final : public FontWarmUp {
public:
    void Wait() override {}
};

} // namespace

std::unique_ptr<FontWarmUp> StartFontWarmUp() {
    return std::make_unique<NoFontWarmUp>();
}

PlatformServices MakePlatformServices() {
    PlatformServices services;
    services.clipboard = std::make_unique<Win32ClipboardReader>();
    services.programFolder = Win32ProgramFolder();
    services.clock = std::make_unique<Win32SystemClock>();
    auto files = std::make_unique<Win32FileSystem>(
        DefaultWin32AppendJournalPath(), [](const std::string& line) {
            qCWarning(saveLog).noquote() << QString::fromStdString(line);
        });
    // Under the instance lock and before any window: undo a record a crash cut short.
    if (const Win32JournalRecovery recovery = files->RecoverInterruptedAppend();
        recovery.outcome != RecoveryOutcome::NoJournal) {
        qCWarning(saveLog).noquote() << QString::fromStdString(DescribeWin32Recovery(recovery));
    }
    services.files = std::move(files);
    services.process = std::make_unique<Win32ProcessControl>();
    return services;
}

void AnnounceSaved(const std::string& where) {
    const QString path = QDir::current().absoluteFilePath(QString::fromStdString(where));
    const std::string line = QDir::toNativeSeparators(path).toStdString() + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::unique_ptr<QObject> WatchEndingSignals(std::function<void()> onEnd) {
    // Windows asks a program to end with the session by WM_QUERYENDSESSION, which Qt hands on as
    // commitDataRequest.
    auto watcher = std::make_unique<QObject>();
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, watcher.get(),
                     [end = std::move(onEnd)](QSessionManager&) { end(); });
    return watcher;
}

void HideFromTaskList(QWindow* window) {
    if (window == nullptr) {
        return;
    }
    const auto handle = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR style = ::GetWindowLongPtrW(handle, GWL_EXSTYLE);
    ::SetWindowLongPtrW(handle, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
}

// Windows keeps no table to read at the first key.
void PrepareKeyInput(QWindow*) {}

std::optional<QPoint> PlaceOnScreen(QWindow*) {
    return std::nullopt; // the toolkit hears of every move as it happens
}

} // namespace quorvel
