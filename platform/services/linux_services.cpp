/*
 * Binds the platform service functions to their POSIX, X11 and fontconfig implementations. The
 * calls follow the program's start: the early services need only the arguments, the main set is
 * built later and repairs interrupted appends on the way, and the window functions forward to the
 * X helpers. Warnings from the file system and from the repair both end in the save log.
 */
#include "platform/fontconfig/font_config_warm_up.h"
#include "platform/posix/command_line.h"
#include "platform/posix/flock_instance_lock.h"
#include "platform/posix/output_line.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_process_control.h"
#include "platform/posix/system_clock.h"
#include "platform/program_folder.h"
#include "platform/qt/instance_lock_path.h"
#include "platform/qt/log_category.h"
#include "platform/qt/termination_notifier.h"
#include "platform/services/key_input.h"
#include "platform/services/platform_services.h"
#include "platform/services/taskbar_hint.h"
#include "platform/services/window_position.h"
#include "platform/xcb/key_compose_warmup.h"
#include "platform/xcb/make_clipboard_reader.h"
#include "platform/xcb/taskbar_hint.h"
#include "platform/xcb/window_place.h"

#include <QDir>
#include <QString>

#include <unistd.h>
#include <utility>

namespace quorvel {

EarlyServices MakeEarlyServices(int argc, char** argv) {
    return {SourceTextFromArguments(argc, argv),
            std::make_unique<FlockInstanceLock>(InstanceLockPath())};
}

std::unique_ptr<FontWarmUp> StartFontWarmUp() {
    return std::make_unique<FontConfigWarmUp>();
}

PlatformServices MakePlatformServices() {
    PlatformServices services;
    services.clipboard = MakeClipboardReader();
    services.programFolder = ProgramFolder();
    services.clock = std::make_unique<SystemClock>();
    // Held as a PosixFileSystem until the recovery has run, then moved into the services, which
    // leaves this pointer null.
    auto files =
        std::make_unique<PosixFileSystem>(DefaultAppendJournalPath(), [](const std::string& line) {
            qCWarning(saveLog).noquote() << QString::fromStdString(line);
        });
    // Before any window: undo a record a crash cut short. The journal's own lock keeps it
    // from another run's append in progress, whatever runtime folder that run has.
    for (const JournalRecovery& recovery : files->RecoverInterruptedAppends()) {
        qCWarning(saveLog).noquote() << QString::fromStdString(DescribeRecovery(recovery));
    }
    services.files = std::move(files);
    services.process = std::make_unique<PosixProcessControl>();
    return services;
}

// With "notes/a.txt" saved from /home/u, the line is "/home/u/notes/a.txt". An absolute path skips
// the trip through QString, which would replace bytes that are not valid UTF-8, so scripts get the
// name exactly as it was given.
void AnnounceSaved(const std::string& where) {
    const std::string path =
        where.starts_with('/')
            ? where
            : QDir::current().absoluteFilePath(QString::fromStdString(where)).toStdString();
    WriteLine(STDOUT_FILENO, path);
}

// The caller must keep the result: destroying it restores the earlier signal actions. A second
// watcher made while the first lives only logs a warning, and its `onEnd` is never called. The
// grace period is the notifier's default, 3 seconds.
std::unique_ptr<QObject> WatchEndingSignals(std::function<void()> onEnd) {
    return std::make_unique<TerminationNotifier>(std::move(onEnd));
}

void HideFromTaskList(QWindow* window) {
    HideFromTaskbar(window);
}

std::optional<QPoint> PlaceOnScreen(QWindow* window) {
    return XWindowPlace(window);
}

void PrepareKeyInput(QWindow* window) {
    WarmUpKeyCompose(window);
}

} // namespace quorvel
